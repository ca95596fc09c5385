#pragma once
// The player's runner is never lost behind a wall: a wall that stands between the follow camera
// and the runner is drawn see-through (its own colour, faint) until the runner is clear of it.

#include "host/core/Component.h"
#include "host/core/Object.h"

#include <array>
#include <memory>
#include <utility>
#include <vector>

namespace host {
class Camera;
class Material;
class MeshRenderer;
} // namespace host
class Player;

class WallFade : public host::Component {
public:
    static constexpr int MaxFaded = 6;
    static constexpr float SeeThroughAlpha = 0.3f;

    // Set in the scene.
    host::Ref<host::Camera> Camera;
    host::Ref<Player> Runner;
    uint32_t WallMask = 0;

    // A wall now drawn see-through.
    bool IsFaded(const host::MeshRenderer& wall) const;

    void OnStart() override;
    void OnLateUpdate() override;

private:
    struct Faded {
        host::Ref<host::MeshRenderer> renderer;
        std::shared_ptr<host::Material> original;
        bool hit = false;
    };
    std::shared_ptr<host::Material> SeeThrough(const std::shared_ptr<host::Material>& original);
    std::array<Faded, MaxFaded> _faded{};
    int _count = 0;
    // Each wall material and its see-through twin, made before play so a fade allocates nothing.
    std::vector<std::pair<std::shared_ptr<host::Material>, std::shared_ptr<host::Material>>> _twins;
};
