#include "framework/PickableObject.h"

#include "framework/CharacterController.h"
#include "framework/PoolableObject.h"
#include "framework/SoundManager.h"
#include "host/core/GameObject.h"
#include "host/core/Scene.h"
#include "host/physics/Collider.h"

namespace QVEngine::Scripts::PickableObjects {

using QVEngine::Scripts::Managers::SoundManager;

void PickableObject::OnTriggerEnter(host::Collider& other) {
    TriggerEnter(other.GetGameObject());
}

void PickableObject::TriggerEnter(host::GameObject& collidingObject) {
    // Already picked: a second contact in the same step (or a derived pickable calling again) finds
    // it gone and must not pay out twice.
    if (!GetGameObject().ActiveInHierarchy()) return;
    if (!collidingObject.GetComponent<QVEngine::Scripts::Characters::CharacterController>()) return;

    host::Transform& t = GetTransform();
    if (host::GameObject* effect = PickEffect.Get()) {
        // Templates wait inactive in the scene; the copy is there to be seen.
        host::GameObject& copy = GetScene().Instantiate(*effect, t.Position(), t.Rotation());
        copy.SetActive(true);
    }
    if (SoundManager* sound = SoundManager::Existing()) {
        if (PickSoundFx)
            sound->PlaySound(PickSoundFx);
        else
            sound->PlayCoinSound(false, true, 1.0f);
    }
    // A pooled pick-up that has not found its pool yet (picked before its first frame, or with no
    // level manager) goes out of play all the same instead of waiting to be picked again.
    auto* poolable = GetComponent<QVEngine::Scripts::Pooling::PoolableObject>();
    if (poolable && poolable->Pool())
        poolable->Destroy();
    else
        GetGameObject().SetActive(false);
}

} // namespace QVEngine::Scripts::PickableObjects
