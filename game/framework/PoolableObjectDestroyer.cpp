/*
 * Both exit callbacks look for a PoolableObject on the other object and call its virtual Destroy,
 * so a subclass's own way of going back to the pool is kept.
 */
#include "framework/PoolableObjectDestroyer.h"

#include "framework/PoolableObject.h"
#include "host/core/GameObject.h"
#include "host/physics/Collider.h"
#include "host/physics/Collision.h"

namespace QVEngine::Scripts::Pooling {

void PoolableObjectDestroyer::OnTriggerExit(host::Collider& other) {
    if (PoolableObject* pooled = other.GetGameObject().GetComponent<PoolableObject>()) pooled->Destroy();
}

void PoolableObjectDestroyer::OnCollisionExit(host::Collision& collision) {
    if (PoolableObject* pooled = collision.GetGameObject().GetComponent<PoolableObject>()) pooled->Destroy();
}

} // namespace QVEngine::Scripts::Pooling
