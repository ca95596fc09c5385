#pragma once
// An object that belongs to a pool: it finds its pool by name on its first frame, measures itself
// each time it is enabled, and goes back to its pool after its lifetime or when asked.

#include "host/core/Component.h"
#include "host/core/Fresh.h"
#include "host/core/Math.h"

#include <memory>
#include <string>

namespace QVEngine::Scripts::Pooling {

class ObjectPool;

class PoolableObject : public host::Component {
public:
    float LifeTime = 0;   // seconds of game time after each enabling; 0: only when asked
    std::string PoolName; // empty: the object's own name

    PoolableObject() = default;
    // A copy measures itself and finds its pool on its own first frame, like any other object.
    PoolableObject(const PoolableObject&) = default;

    host::Vector3 Size() const { return _run->size; }
    const std::shared_ptr<ObjectPool>& Pool() const { return _run->objectPool; }

    // Gives the object back to its pool; does nothing before a pool was found.
    virtual void Destroy();

protected:
    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Run {
        host::Vector3 size;
        std::shared_ptr<ObjectPool> objectPool;
    };
    host::Fresh<Run> _run;
};

} // namespace QVEngine::Scripts::Pooling
