#pragma once
// Names a template to spawn and whether its pool may grow. The pool is found on first use.

#include "host/core/Object.h"

#include <memory>

namespace host {
class GameObject;
}
namespace QVEngine::Scripts::Pooling {
class ObjectPool;
}

namespace QVEngine::Scripts::Spawner {

class PoolSettings {
public:
    host::Ref<host::GameObject> ObjectToPool;
    int InitialSize = 1; // not read: the registry's InitialObjectCount decides
    bool PoolCanExpand = true;

    const std::shared_ptr<Pooling::ObjectPool>& Pool() const { return _pool; }

    void Init();
    // A free instance, activated at the origin; a new copy only when the pool may expand.
    host::GameObject* GetFromPool();

private:
    std::shared_ptr<Pooling::ObjectPool> _pool;
};

} // namespace QVEngine::Scripts::Spawner
