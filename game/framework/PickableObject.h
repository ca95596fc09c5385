#pragma once
// Something a lane character picks up by touching it: an optional effect where it lay, a sound (the
// coin sound unless another is set), then out of the level, back to its pool if it came from one.
// Only objects with the framework CharacterController pick things up.

#include "host/core/Component.h"
#include "host/core/Object.h"

#include <memory>

namespace host {
class AudioClip;
class Collider;
class GameObject;
} // namespace host

namespace QVEngine::Scripts::PickableObjects {

class PickableObject : public host::Component {
public:
    host::Ref<host::GameObject> PickEffect;       // copied (not pooled) where it was picked up; may be absent
    std::shared_ptr<host::AudioClip> PickSoundFx; // absent: the sound manager's coin sound

protected:
    void OnTriggerEnter(host::Collider& other) override;
    // The pick-up itself; a derived pickable extends it.
    virtual void TriggerEnter(host::GameObject& collidingObject);
};

} // namespace QVEngine::Scripts::PickableObjects
