#pragma once
// Keeps the inactive copies of one template and hands them out again, the most recently freed
// first. Objects belong to the scene; the pool holds references only.

#include "host/core/Math.h"
#include "host/core/Object.h"

#include <vector>

namespace host {
class GameObject;
}

namespace QVEngine::Scripts::Pooling {

class ObjectPool {
public:
    // Makes `initialSize` inactive copies of the template at once.
    ObjectPool(host::GameObject& objectToPool, int initialSize);

    host::GameObject* Get();
    host::GameObject* Get(host::Vector3 position);
    // Activates the object first, then places it: what runs when it is enabled still sees its
    // previous place. Null only when the template itself is gone and no copy is free.
    host::GameObject* Get(host::Vector3 position, host::Quaternion rotation);

    bool HasFreeInstance() const;
    // Makes inactive copies until at least `count` objects are free: a pool sized at level start
    // never copies in play.
    void Reserve(int count);
    // Detaches, deactivates and stacks the object; freeing a free object changes nothing.
    void Free(host::GameObject& obj);
    // Frees every object ever handed out.
    void FreeAll();

    std::vector<host::Ref<host::GameObject>> FreeInstances; // a stack: the top is the back
    host::Ref<host::GameObject> ObjectToPool;

    // Every object handed out, each once.
    const std::vector<host::Ref<host::GameObject>>& Instances() const { return _instances; }

private:
    bool IsFree(const host::GameObject& obj) const;
    host::GameObject* MakeCopy();

    std::vector<host::Ref<host::GameObject>> _instances;
};

} // namespace QVEngine::Scripts::Pooling
