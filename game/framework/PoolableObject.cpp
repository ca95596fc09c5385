#include "framework/PoolableObject.h"

#include "framework/ObjectPool.h"
#include "host/core/GameObject.h"
#include "level/LevelManager.h"

namespace QVEngine::Scripts::Pooling {

void PoolableObject::OnStart() {
    // Only a level manager that already exists: a pooled object never creates the service.
    if (LevelManager* lm = LevelManager::Existing())
        _objectPool =
            lm->GetOrAddPool(GetGameObject(), PoolName.empty() ? std::nullopt : std::optional(PoolName));
}

void PoolableObject::OnEnable() {
    // The world-space size comes from the object's collider, else its renderer, once those
    // components exist in the host; until then it keeps its value.
    if (LifeTime > 0) Invoke([this] { Destroy(); }, LifeTime);
}

void PoolableObject::OnDisable() {
    CancelInvokes();
}

void PoolableObject::Destroy() {
    if (_objectPool) _objectPool->Free(GetGameObject());
}

} // namespace QVEngine::Scripts::Pooling
