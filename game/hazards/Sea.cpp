/*
 * Lets in only colliders on the probe layer, then looks for the runner from the probe's parent
 * downwards, since the probe need not sit on the object that holds the Player.
 */
#include "hazards/Sea.h"

#include "characters/Player.h"
#include "framework/ObjectPool.h"
#include "host/core/GameObject.h"
#include "host/core/Layers.h"
#include "host/physics/Collider.h"
#include "level/LevelManager.h"

void Sea::OnTriggerEnter(host::Collider& other) {
    const host::GameObject& probe = other.GetGameObject();
    if (probe.Layer() != host::Layers::NameToLayer("SeaTrigger")) return;
    const host::GameObject* holder = probe.ParentObject();
    Player* runner = holder ? holder->GetComponentInChildren<Player>() : nullptr;
    // The splash is optional: without a manager, a third entry or a filled slot, the death below
    // still happens.
    if (LevelManager* levels = LevelManager::Existing()) {
        host::GameObject* splash = levels->Particals.size() > 2 ? levels->Particals[2].Get() : nullptr;
        if (splash) {
            const host::Vector3 at = probe.GetTransform().Position();
            levels->GetOrAddPool(*splash, nullptr)
                ->Get({at.x, GetTransform().Position().y, at.z}, host::Quaternion::identity());
        }
    }
    if (runner) runner->Dead(false, true, false);
}
