/*
 * Gives walls between the camera and the runner a see-through twin of their material, and the
 * original back once they are clear. OnStart makes the twins; each late update clears the hit
 * marks, casts three rays that set them and add newly found walls, then restores the entries left
 * unmarked. The first _count slots of _faded are the live ones. Without a camera or an active
 * runner no ray is cast, so the faded walls are all restored.
 */
#include "presentation/WallFade.h"

#include "characters/Player.h"
#include "host/core/GameObject.h"
#include "host/core/Layers.h"
#include "host/core/Scene.h"
#include "host/core/Transform.h"
#include "host/physics/Collider.h"
#include "host/physics/Physics.h"
#include "host/render/Camera.h"
#include "host/render/Material.h"
#include "host/render/MeshRenderer.h"

void WallFade::OnStart() {
    for (host::MeshRenderer* r : GetScene().FindObjectsOfType<host::MeshRenderer>(true)) {
        if (!(WallMask & (1u << r->GetGameObject().Layer()))) continue;
        const auto& m = r->GetMaterial();
        // Walls that share a material share one twin; the lookup keeps a second from being made.
        if (m && !SeeThrough(m)) {
            host::Color c = m->GetColor();
            c.a = SeeThroughAlpha;
            _twins.emplace_back(
                m, host::Material::Create(m->Name() + " (see-through)", host::MaterialKind::Transparent, c));
        }
    }
}

// Compares pointers, not contents, and returns null for a material that had no twin made in
// OnStart.
std::shared_ptr<host::Material> WallFade::SeeThrough(const std::shared_ptr<host::Material>& original) {
    for (const auto& [from, to] : _twins)
        if (from == original) return to;
    return nullptr;
}

bool WallFade::IsFaded(const host::MeshRenderer& wall) const {
    for (int i = 0; i < _count; ++i)
        if (_faded[static_cast<size_t>(i)].renderer.Get() == &wall) return true;
    return false;
}

void WallFade::OnLateUpdate() {
    for (int i = 0; i < _count; ++i)
        _faded[static_cast<size_t>(i)].hit = false;
    const host::Camera* camera = Camera.Get();
    const Player* runner = Runner.Get();
    if (camera && runner && runner->GetGameObject().ActiveInHierarchy()) {
        const host::Vector3 eye = camera->GetTransform().Position();
        const host::Vector3 feet = runner->GetTransform().Position();
        // The feet, the middle and the head: any of them hidden fades the wall in front.
        for (float height : {0.3f, 1.0f, 1.8f}) {
            const host::Vector3 to = feet + host::Vector3(0, height, 0) - eye;
            const float dist = to.Magnitude();
            host::RaycastHit hit;
            if (dist < 0.01f || !host::Physics::Raycast(eye, to / dist, hit, dist, WallMask,
                                                        host::QueryTriggerInteraction::Ignore))
                continue;
            host::MeshRenderer* wall =
                hit.collider ? hit.collider->GetGameObject().GetComponent<host::MeshRenderer>() : nullptr;
            if (!wall) continue;
            bool known = false;
            // A wall already faded is only marked again: its saved original must not be replaced
            // by the twin it now wears.
            for (int i = 0; i < _count && !known; ++i)
                if (_faded[static_cast<size_t>(i)].renderer.Get() == wall)
                    known = _faded[static_cast<size_t>(i)].hit = true;
            if (known || _count >= MaxFaded) continue;
            std::shared_ptr<host::Material> twin = SeeThrough(wall->GetMaterial());
            // A material that first appears after OnStart has no twin, and its wall keeps its
            // look.
            if (!twin) continue;
            Faded& f = _faded[static_cast<size_t>(_count++)];
            f.renderer = wall;
            f.original = wall->GetMaterial();
            f.hit = true;
            wall->SetMaterial(twin);
        }
    }
    // The walls the runner has come clear of get their own look back.
    for (int i = 0; i < _count;) {
        Faded& f = _faded[static_cast<size_t>(i)];
        if (f.hit) {
            ++i;
            continue;
        }
        if (host::MeshRenderer* r = f.renderer.Get()) r->SetMaterial(f.original);
        // The last entry fills the gap, and i stays put so that the moved entry is checked too.
        // With three walls and the first one clear, entry 2 moves to slot 0 and _count becomes 2.
        // Resetting the vacated slot drops its hold on the material.
        f = std::move(_faded[static_cast<size_t>(--_count)]);
        _faded[static_cast<size_t>(_count)] = Faded{};
    }
}
