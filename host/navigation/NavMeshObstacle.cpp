/*
 * Records shape changes as a dirty flag and registers the obstacle with the scene's
 * NavigationSystem while it is enabled; the cutting itself happens in that system's update.
 */
#include "host/navigation/NavMeshObstacle.h"

#include "host/core/Scene.h"
#include "host/navigation/NavigationSystem.h"

namespace host {

void NavMeshObstacle::SetShape(NavMeshObstacleShape shape) {
    _settings.shape = shape;
    _settings.shapeSet = true;
    _run->shapeDirty = true;
}
void NavMeshObstacle::SetCenter(Vector3 center) {
    _settings.center = center;
    _settings.shapeSet = true;
    _run->shapeDirty = true;
}
void NavMeshObstacle::SetSize(Vector3 size) {
    _settings.size = Vector3::Max(size, Vector3::zero());
    _settings.shapeSet = true;
    _run->shapeDirty = true;
}

void NavMeshObstacle::OnEnable() {
    FitToCollider();
    GetScene().GetSystem<NavigationSystem>().AddObstacle(*this);
}

void NavMeshObstacle::OnDisable() {
    // RemoveObstacle needs the ref to undo the cut, so the run state is cleared only afterwards.
    if (NavigationSystem* nav = GetScene().FindSystem<NavigationSystem>()) nav->RemoveObstacle(*this);
    _run->carvedRef = 0;
    _run->carveApplied = false;
}

} // namespace host
