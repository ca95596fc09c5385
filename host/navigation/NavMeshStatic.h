#pragma once
// Marks level geometry for the nav mesh. Put one on a level object (often the root of the level's
// floor or walls): every static collider on it and below it is taken when the nav mesh is built,
// unless an object further down carries a marker of its own.
//
//   Walkable  floors, ramps, stairs: agents walk on the tops of these colliders (up to the build's
//             maximum slope; steeper faces block).
//   Blocking  walls, water, deep gaps: the collider's volume is cut out of the mesh together with a
//             margin of the agents' radius. Trigger volumes (water) count here too.
//
// "Static" means the collider has no Rigidbody on its object or above it; moving things that agents
// should go around carry a NavMeshObstacle instead. Changing a marker after the build takes effect
// at the next NavigationSystem::Build().

#include "host/core/Component.h"

#include <cstdint>

namespace host {

enum class NavArea : uint8_t { Walkable, Blocking };

class NavMeshStatic final : public Component {
public:
    NavMeshStatic() = default;
    explicit NavMeshStatic(NavArea area) : _area(area) {}
    NavMeshStatic(const NavMeshStatic&) = default;

    NavArea Area() const { return _area; }
    void SetArea(NavArea area) { _area = area; }

private:
    NavArea _area = NavArea::Walkable;
};

} // namespace host
