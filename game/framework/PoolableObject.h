#pragma once
// An object that belongs to a pool: it finds its pool by name on its first frame, measures itself
// each time it is enabled, and goes back to its pool after its lifetime or when asked.

#include "host/core/Component.h"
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
    // A copy carries the designer's values only: it measures itself and finds its pool on its own
    // first frame, like any other object.
    PoolableObject(const PoolableObject& other)
        : host::Component(other), LifeTime(other.LifeTime), PoolName(other.PoolName) {}

    host::Vector3 Size() const { return _size; }
    const std::shared_ptr<ObjectPool>& Pool() const { return _objectPool; }

    // Gives the object back to its pool; does nothing before a pool was found.
    virtual void Destroy();

protected:
    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    host::Vector3 _size;
    std::shared_ptr<ObjectPool> _objectPool;
};

} // namespace QVEngine::Scripts::Pooling
