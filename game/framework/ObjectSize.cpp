#include "framework/ObjectSize.h"

#include "host/core/GameObject.h"

// Colliders and renderers come with the physics and render subsystems; CMake defines these
// switches when the subsystem is in the tree (see this folder's CMakeLists.txt).
#ifdef SR_HAVE_COLLIDER
#include "host/physics/Collider.h"
#endif
#ifdef SR_HAVE_RENDERER
#include "host/render/MeshRenderer.h"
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
