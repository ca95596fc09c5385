#pragma once
// Places pooled objects with a random scale and rotation: on a timer, whenever it has moved far
// enough along z past the last object it placed, or only when asked (Spawn).

#include "framework/PoolSettings.h"
#include "framework/PoolingMethod.h"
#include "framework/SpawnerType.h"
#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/core/Object.h"

#include <vector>

namespace QVEngine::Scripts::Spawner {

class Spawner : public host::Component {
public:
    SpawnerType Type = SpawnerType::Timed;
    bool OnlySpawnWhileGameInProgress = true;
    float InitialDelay = 0;          // seconds of game time after creation before automatic spawning
    std::vector<PoolSettings> Pools; // spawning works with exactly one entry
    Scripts::Spawner::PoolingMethod PoolingMethod =
        Scripts::Spawner::PoolingMethod::RandomPoolSizeBased; // not read
    bool CanPoolSameObjectTwice = true;                       // not read
    host::Vector3 MinimumSize = host::Vector3::one();
    host::Vector3 MaximumSize = host::Vector3::one();
    bool PreserveRatio = true; // one factor for all axes, drawn between the x components
    host::Vector3 MinimumRotation;
    host::Vector3 MaximumRotation;
    float MinSpawnTime = 0.5f;
    float MaxSpawnTime = 2.0f;
    host::Vector3 MinimumGap = host::Vector3::one(); // only z is used
    host::Vector3 MaximumGap = host::Vector3::one();
    bool CalculateObjectSize = false;

    host::GameObject* Spawn();
    host::GameObject* Spawn(host::Vector3 spawnPosition);
    // Cuts the distance chain: the next distance check spawns at once.
    void ResetSpawner() { _lastSpawnedTransform.Reset(); }

    // The size used for spacing: the PoolableObject's measured size, else the collider's or the
    // renderer's (ObjectSize), else zero.
    static host::Vector3 SizeOf(const host::GameObject& obj);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    virtual void CheckDistanceSpawn();
    virtual void DistanceSpawn(host::Vector3 spawnPosition);
    virtual void TimeSpawn();

private:
    float _timeUntilNextSpawn = 0;
    float _timeSinceLastSpawn = 0;
    host::Ref<host::GameObject> _lastSpawnedTransform;
    host::Vector3 _lastSpawnedSize;
    float _nextSpawnDistance = 0;
    float _startTime = 0;
};

} // namespace QVEngine::Scripts::Spawner
