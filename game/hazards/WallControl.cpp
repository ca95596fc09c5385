/*
 * Compares the layer of the object struck, so contacts with other layers leave no trace.
 */
#include "hazards/WallControl.h"

#include "host/core/GameObject.h"
#include "host/core/Layers.h"
#include "host/core/Log.h"
#include "host/physics/Collision.h"

void WallControl::OnCollisionEnter(host::Collision& collision) {
    if (collision.GetGameObject().Layer() == host::Layers::NameToLayer("Wall")) host::Log::Info("Wall");
}
