/*
 * Destroy hands the component's whole game object to host::Destroy.
 */
#include "hazards/Die.h"

#include "host/core/Scene.h"

void Die::Destroy() {
    host::Destroy(GetGameObject());
}
