#pragma once
// A volume that gives pooled objects back to their pool when they leave it (through its trigger, or
// at the end of a collision with it). Objects that belong to no pool are left alone.

#include "host/core/Component.h"

namespace QVEngine::Scripts::Pooling {

class PoolableObjectDestroyer : public host::Component {
protected:
    void OnTriggerExit(host::Collider& other) override;
    void OnCollisionExit(host::Collision& collision) override;
};

} // namespace QVEngine::Scripts::Pooling
