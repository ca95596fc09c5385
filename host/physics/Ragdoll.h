#pragma once
// Stands in for a physics ragdoll on a character's animated object (the one with its Rigidbody and
// Animator). In active mode a collision whose relative speed is above the knock-over speed fells
// the character: its animator plays the settings' fall state; after it has lain for a while it plays
// the prone or the supine get-up state (lying on its front after a push from behind, on its back
// after one from ahead), and the animator's own transition out of that state ends the get-up. Hit
// and get-up listeners are the sound hooks. In kinematic mode the character only follows its
// animation and nothing fells it. Lying and getting up run on game time: they stand still at time
// scale 0. The states and timings are the game's: it fills in the RagdollSettings of each kind of
// character.

#include "host/core/Component.h"
#include "host/core/Fresh.h"
#include "host/core/Math.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace host {

class Animator;
class Collision;

struct RagdollSettings {
    // Relative speed of an impact (units a second) above which the character falls. A dynamic body
    // lighter than the character counts for its share of the masses.
    float knockOverSpeed = 10.0f;
    float lieSeconds = 1.0f; // game time spent lying before getting up
    // The animator's states; an empty name leaves the animator alone at that moment.
    std::string fallState;
    std::string getUpProneState;  // after a push from behind
    std::string getUpSupineState; // after a push from ahead
    std::string standState;       // played when switched to kinematic while down
    float fallBlendSeconds = 0.1f;
    float getUpBlendSeconds = 0.2f;
    // Seconds of a get-up when no animator plays it (with one, the get-up lasts until the animator
    // leaves the get-up state).
    float getUpProneSeconds = 1.0f;
    float getUpSupineSeconds = 1.0f;
    bool operator==(const RagdollSettings&) const = default;
};

class Ragdoll final : public Component {
public:
    enum class Mode { Active, Kinematic };
    enum class State { Standing, Fallen, GettingUp };

    Ragdoll() = default;
    // A copy has the settings and the mode, standing; listeners belong to the original.
    Ragdoll(const Ragdoll&) = default;

    Mode GetMode() const { return _mode; }
    // Switching to kinematic while down stands the character up at once (back to "Idle").
    void SetMode(Mode mode);
    State GetState() const { return _run->state; }
    bool IsDown() const { return _run->state != State::Standing; }
    // True once it has been felled lying on its back (the get-up is the supine one).
    bool LiesOnBack() const { return _run->onBack; }

    // Moves the character and its body at once, stopping the body.
    void Teleport(Vector3 position, Quaternion rotation);
    // Fells the character as a hit pushing it along `push` would (ignored unless active and standing).
    void KnockOver(Vector3 push, float impactSpeed);

    const RagdollSettings& Settings() const { return _settings; }
    // The game's settings for this kind of character; set before it can fall.
    void SetSettings(RagdollSettings settings) { _settings = std::move(settings); }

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

    const std::string& GetUpState() const;

    RagdollSettings _settings;
    Mode _mode = Mode::Active; // the designer's, and switched in play
    struct Listener {
        int id;
        HitListener hit;
        GetUpListener getUp;
    };
    struct Run {
        State state = State::Standing;
        bool onBack = false;
        float timer = 0; // seconds of game time in the current state
        std::vector<Listener> listeners;
        int nextId = 1;
    };
    Fresh<Run> _run;
};

} // namespace host
