#include "host/navigation/NavMeshGeometry.h"
#include "host/navigation/NavigationSystem.h"

namespace host {

void GatherColliderGeometry(Scene&, NavMeshGeometry&) {}

void NavigationSystem::MoveBody(NavMeshAgent&, Vector3) {}

} // namespace host
