/*
 * Measures from the collider when there is one and turns to the mesh renderer only without it.
 * Extents are half sizes, so 0.5 doubled gives a width of 1.
 */
#include "framework/ObjectSize.h"

#include "host/core/GameObject.h"
#include "host/physics/Collider.h"
#include "host/render/MeshRenderer.h"

namespace QVEngine::Scripts::Pooling {

bool ObjectSize::Measure(const host::GameObject& obj, host::Vector3& size) {
    if (auto* collider = obj.GetComponent<host::Collider>()) {
        size = collider->GetBounds().extents * 2.0f;
        return true;
    }
    if (auto* renderer = obj.GetComponent<host::MeshRenderer>()) {
        size = renderer->GetBounds().extents * 2.0f;
        return true;
    }
    return false;
}

} // namespace QVEngine::Scripts::Pooling
