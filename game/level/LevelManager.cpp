#include "level/LevelManager.h"

#include "framework/PoolableObject.h"
#include "host/core/GameObject.h"
#include "host/physics/MeshCollider.h"

namespace {
void RemoveAll(std::string& s, std::string_view what) {
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at))
        s.erase(at, what.size());
}
} // namespace

std::string LevelManager::PoolKey(std::string name) {
    RemoveAll(name, "(Clone)");
    RemoveAll(name, " ");
    RemoveAll(name, "(1)");
    return name;
}

std::shared_ptr<LevelManager::ObjectPool> LevelManager::GetOrAddPool(host::GameObject& gameObject,
                                                                     std::optional<std::string> poolName) {
    std::string name;
    if (poolName) {
        name = std::move(*poolName);
    } else {
        auto* poolable = gameObject.GetComponent<QVEngine::Scripts::Pooling::PoolableObject>();
        name = poolable && !poolable->PoolName.empty() ? poolable->PoolName : gameObject.Name();
    }
    std::string key = PoolKey(std::move(name));
    auto it = _pools.find(key);
    if (it == _pools.end())
        it = _pools.emplace(key, std::make_shared<ObjectPool>(gameObject, InitialObjectCount)).first;
    return it->second;
}

void LevelManager::Reset() {
    ++_resetCount;
    FreePools();
}

void LevelManager::FreePools() {
    ++_freePoolsCount;
    for (auto& [key, pool] : _pools)
        pool->FreeAll();
}

// --- Shots block: the level's judgement and the bots' destinations come with the runners. ---
void LevelManager::CheckPlayers(int, bool) {}

void LevelManager::SetDestinations(host::MeshCollider* collider) {
    ActiveFovMeshCollider = collider;
}
// --- End of shots block. ---
