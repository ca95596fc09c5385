#include "framework/ObjectSize.h"

#include "host/core/GameObject.h"

// Colliders and renderers come with the physics and render subsystems; each branch below is
// compiled in as soon as its subsystem is part of the build.
#if __has_include("host/physics/Collider.h")
#include "host/physics/Collider.h"
#define SR_HAVE_COLLIDER 1
#endif
#if __has_include("host/render/MeshRenderer.h")
#include "host/render/MeshRenderer.h"
#define SR_HAVE_RENDERER 1
#endif

namespace QVEngine::Scripts::Pooling {

bool ObjectSize::Measure([[maybe_unused]] const host::GameObject& obj, [[maybe_unused]] host::Vector3& size) {
#ifdef SR_HAVE_COLLIDER
    if (auto* collider = obj.GetComponent<host::Collider>()) {
        size = collider->GetBounds().extents * 2.0f;
        return true;
    }
#endif
#ifdef SR_HAVE_RENDERER
    if (auto* renderer = obj.GetComponent<host::MeshRenderer>()) {
        size = renderer->GetBounds().extents * 2.0f;
        return true;
    }
#endif
    return false;
}

} // namespace QVEngine::Scripts::Pooling
