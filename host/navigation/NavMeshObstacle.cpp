/*
 * Keeps an obstacle's shape and lists it with the NavigationSystem while it is enabled. The
 * setters only mark the shape as changed; the system's next obstacle update does the cutting.
 */
#include "host/navigation/NavMeshObstacle.h"

#include "host/core/Scene.h"
#include "host/navigation/NavigationSystem.h"

namespace host {

// The run-time state is left at its defaults, so a copy does not claim the original's cut.
NavMeshObstacle::NavMeshObstacle(const NavMeshObstacle& other)
    : Component(other), _shapeSet(other._shapeSet), _shape(other._shape), _center(other._center),
      _size(other._size), _carveOnlyStationary(other._carveOnlyStationary),
      _moveThreshold(other._moveThreshold), _timeToStationary(other._timeToStationary) {}

void NavMeshObstacle::SetShape(NavMeshObstacleShape shape) {
    _shape = shape;
    _shapeSet = true;
    _shapeDirty = true;
}
void NavMeshObstacle::SetCenter(Vector3 center) {
    _center = center;
    _shapeSet = true;
    _shapeDirty = true;
}
void NavMeshObstacle::SetSize(Vector3 size) {
    // Negative sizes become 0 on their own axis.
    _size = Vector3::Max(size, Vector3::zero());
    _shapeSet = true;
    _shapeDirty = true;
}

void NavMeshObstacle::OnEnable() {
    FitToCollider();
    GetScene().GetSystem<NavigationSystem>().AddObstacle(*this);
}

void NavMeshObstacle::OnDisable() {
    if (NavigationSystem* nav = GetScene().FindSystem<NavigationSystem>()) nav->RemoveObstacle(*this);
    _carvedRef = 0;
    _carveApplied = false;
}

} // namespace host
