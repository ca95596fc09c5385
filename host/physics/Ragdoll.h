#pragma once
// Stands in for a physics ragdoll on a character's animated object (the one with its Rigidbody and
// Animator). In active mode a collision whose relative speed is above the knock-over speed fells
// the character: its animator plays "Fall"; after it has lain for a while it plays "GetUpProne" or
// "GetUpSupine" (lying on its front after a push from behind, on its back after one from ahead) and
// the animator's own transition brings it back to "Idle". Hit and get-up listeners are the sound
// hooks. In kinematic mode the character only follows its animation and nothing fells it.
// Lying and getting up run on game time: they stand still at time scale 0.

#include "host/core/Component.h"
#include "host/core/Math.h"

#include <functional>
#include <memory>
#include <vector>

namespace host {

class Animator;
class Collision;

class Ragdoll final : public Component {
public:
    enum class Mode { Active, Kinematic };
    enum class State { Standing, Fallen, GettingUp };

    Ragdoll() = default;
    // A copy has the settings; listeners belong to the original.
    Ragdoll(const Ragdoll& other);

    Mode GetMode() const { return _mode; }
    // Switching to kinematic while down stands the character up at once (back to "Idle").
    void SetMode(Mode mode);
    State GetState() const { return _state; }
    bool IsDown() const { return _state != State::Standing; }
    // True once it has been felled lying on its back (the get-up is "GetUpSupine").
    bool LiesOnBack() const { return _onBack; }

    // Moves the character and its body at once, stopping the body.
    void Teleport(Vector3 position, Quaternion rotation);
    // Fells the character as a hit pushing it along `push` would (ignored unless active and standing).
    void KnockOver(Vector3 push, float impactSpeed);

    // Relative speed of an impact (units a second) above which the character falls. A dynamic body
    // lighter than the character counts for its share of the masses (shards do not fell runners).
    float KnockOverSpeed() const { return _knockOverSpeed; }
    void SetKnockOverSpeed(float speed) { _knockOverSpeed = speed; }
    // Seconds of game time spent lying before getting up.
    float LieSeconds() const { return _lieSeconds; }
    void SetLieSeconds(float seconds) { _lieSeconds = seconds; }

    using HitListener = std::function<void(float impactSpeed)>;
    using GetUpListener = std::function<void()>;
    int AddHitListener(HitListener listener);
    int AddGetUpListener(GetUpListener listener);
    void RemoveListener(int id);

    void OnCollisionEnter(Collision& collision) override;
    void OnUpdate() override;
    void OnDisable() override;

private:
    Animator* FindAnimator() const;
    void StandUp();

    Mode _mode = Mode::Active;
    State _state = State::Standing;
    bool _onBack = false;
    float _timer = 0;
    float _knockOverSpeed = 10.0f; // above a runner and a bot meeting head-on at full speed
    float _lieSeconds = 1.2f;
    struct Listener {
        int id;
        HitListener hit;
        GetUpListener getUp;
    };
    std::vector<Listener> _listeners;
    int _nextId = 1;
};

} // namespace host
