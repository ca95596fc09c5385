#pragma once

namespace QVEngine::Scripts::Spawner {

// Rules for choosing among several templates. Kept for scene data; no spawner reads it.
enum class PoolingMethod {
    OriginalOrder = 0,
    OriginalOrderSequential = 1,
    RandomBetweenObjects = 2,
    RandomPoolSizeBased = 3
};

} // namespace QVEngine::Scripts::Spawner
