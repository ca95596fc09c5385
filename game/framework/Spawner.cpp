/*
 * Takes objects from a pool and places them with a random scale and rotation. OnUpdate passes its
 * gates, then either runs the timer, ending in TimeSpawn, or compares z positions in
 * CheckDistanceSpawn, ending in DistanceSpawn; both go through Spawn. The distance path is a
 * chain: the last object, its size and the gap drawn after it decide when and where the next one
 * goes.
 */
#include "framework/Spawner.h"

#include "flow/GameManager.h"
#include "framework/ObjectSize.h"
#include "framework/PoolableObject.h"
#include "host/core/GameObject.h"
#include "host/core/Random.h"
#include "host/core/Time.h"

namespace QVEngine::Scripts::Spawner {

using host::Random;

host::Vector3 Spawner::SizeOf(const host::GameObject& obj) {
    if (auto* poolable = obj.GetComponent<Pooling::PoolableObject>()) return poolable->Size();
    // Measure's result is not checked here, so zero is the fallback size.
    host::Vector3 size = host::Vector3::zero();
    Pooling::ObjectSize::Measure(obj, size);
    return size;
}

void Spawner::OnCreate() {
    for (PoolSettings& p : Pools)
        p.Init();
    _startTime = host::Time::TimeSinceStart();
}

void Spawner::OnStart() {
    if (Type == SpawnerType::Timed) _timeUntilNextSpawn = Random::Range(MinSpawnTime, MaxSpawnTime);
}

void Spawner::OnUpdate() {
    if (OnlySpawnWhileGameInProgress) {
        if (!Managers::GameManager::InPlay()) return;
    }
    if (Type == SpawnerType::Custom) return;
    if (!Enabled()) return;
    // The timer stands still while any check up to here returns: in play, a 3 s delay and a drawn
    // wait of 1.5 s put the first spawn about 4.5 s after creation.
    if (InitialDelay > 0 && host::Time::TimeSinceStart() - _startTime < InitialDelay) return;
    if (Type == SpawnerType::Distance) {
        CheckDistanceSpawn();
        return;
    }
    if (_timeSinceLastSpawn > _timeUntilNextSpawn) TimeSpawn();
    _timeSinceLastSpawn += host::Time::DeltaTime();
}

void Spawner::TimeSpawn() {
    Spawn();
    _timeUntilNextSpawn = Random::Range(MinSpawnTime, MaxSpawnTime);
    _timeSinceLastSpawn = 0;
}

host::GameObject* Spawner::Spawn() {
    return Spawn(GetTransform().Position());
}

host::GameObject* Spawner::Spawn(host::Vector3 spawnPosition) {
    host::GameObject* obj = Pools.size() == 1 ? Pools[0].GetFromPool() : nullptr;
    if (!obj) return nullptr;
    host::Vector3 scale;
    if (PreserveRatio) {
        float f = Random::Range(MinimumSize.x, MaximumSize.x);
        scale = {f, f, f};
    } else {
        scale.x = Random::Range(MinimumSize.x, MaximumSize.x);
        scale.y = Random::Range(MinimumSize.y, MaximumSize.y);
        scale.z = Random::Range(MinimumSize.z, MaximumSize.z);
    }
    host::Transform& t = obj->GetTransform();
    t.SetLocalScale(scale);
    t.SetPosition(spawnPosition);
    host::Vector3 euler;
    euler.x = Random::Range(MinimumRotation.x, MaximumRotation.x);
    euler.y = Random::Range(MinimumRotation.y, MaximumRotation.y);
    euler.z = Random::Range(MinimumRotation.z, MaximumRotation.z);
    t.SetEulerAngles(euler);
    // Activated once its pose is set, though DistanceSpawn may still move it afterwards.
    obj->SetActive(true);
    return obj;
}

void Spawner::CheckDistanceSpawn() {
    host::GameObject* last = _lastSpawnedTransform.Get();
    bool spawn = !last || !last->ActiveInHierarchy();
    if (!spawn) {
        float threshold = last->GetTransform().Position().z + _nextSpawnDistance;
        if (CalculateObjectSize) threshold += _lastSpawnedSize.z * 0.5f;
        spawn = GetTransform().Position().z > threshold;
    }
    if (spawn) DistanceSpawn(GetTransform().Position());
}

void Spawner::DistanceSpawn(host::Vector3 spawnPosition) {
    host::GameObject* o = Spawn(spawnPosition);
    if (!o) {
        // Added to the old gap, not redrawn: with positive gaps and an active last object, the
        // next try waits until the spawner has moved further.
        _nextSpawnDistance += Random::Range(MinimumGap.z, MaximumGap.z);
        return;
    }
    const host::Vector3 size = SizeOf(*o);
    if (host::GameObject* last = _lastSpawnedTransform.Get()) {
        // Leaves the gap between facing edges, not centres: last at z 10 with size 4, gap 2, new
        // size 2 give 10 + 2 + (2 + 1) = 15. Without a last object the new one stays at
        // spawnPosition.
        float s = CalculateObjectSize ? _lastSpawnedSize.z * 0.5f + size.z * 0.5f : 0.0f;
        o->GetTransform().SetPosition(
            {spawnPosition.x, spawnPosition.y, last->GetTransform().Position().z + _nextSpawnDistance + s});
    }
    // Replaced only now, because the placement above needs the previous object's size and gap.
    _lastSpawnedSize = size;
    _nextSpawnDistance = Random::Range(MinimumGap.z, MaximumGap.z);
    _lastSpawnedTransform = o;
}

} // namespace QVEngine::Scripts::Spawner
