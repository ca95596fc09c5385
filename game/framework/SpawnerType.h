#pragma once

namespace QVEngine::Scripts::Spawner {

// How a spawner is triggered: on a timer, by distance travelled along z, or only when asked.
enum class SpawnerType { Timed = 0, Distance = 1, Custom = 2 };

} // namespace QVEngine::Scripts::Spawner
