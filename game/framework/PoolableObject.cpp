#include "framework/PoolableObject.h"

#include "framework/ObjectPool.h"
#include "framework/ObjectSize.h"
#include "host/core/GameObject.h"
#include "level/LevelManager.h"

namespace QVEngine::Scripts::Pooling {

void PoolableObject::OnStart() {
    // Only a level manager that already exists: a pooled object never creates the service.
    if (LevelManager* lm = LevelManager::Existing())
        _run->objectPool = lm->GetOrAddPool(
            GetGameObject(), PoolName.empty() ? std::nullopt : std::optional<std::string_view>(PoolName));
}

void PoolableObject::OnEnable() {
    // Without a collider or a renderer the size keeps its value.
    ObjectSize::Measure(GetGameObject(), _run->size);
    if (LifeTime > 0) Invoke([this] { Destroy(); }, LifeTime);
}

void PoolableObject::OnDisable() {
    CancelInvokes();
}

void PoolableObject::Destroy() {
    if (_run->objectPool) _run->objectPool->Free(GetGameObject());
}

} // namespace QVEngine::Scripts::Pooling
