/*
 * Finds the pool through the level manager once and keeps it. A missing template or manager leaves
 * it null, so the next GetFromPool tries again.
 */
#include "framework/PoolSettings.h"

#include "framework/ObjectPool.h"
#include "level/LevelManager.h"

namespace QVEngine::Scripts::Spawner {

void PoolSettings::Init() {
    host::GameObject* templ = ObjectToPool.Get();
    if (!templ || _pool) return;
    if (LevelManager* lm = LevelManager::Instance()) _pool = lm->GetOrAddPool(*templ);
}

host::GameObject* PoolSettings::GetFromPool() {
    if (!_pool) Init();
    if (!_pool) return nullptr;
    if (_pool->HasFreeInstance() || PoolCanExpand) return _pool->Get();
    return nullptr;
}

} // namespace QVEngine::Scripts::Spawner
