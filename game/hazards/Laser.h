#pragma once
// A floor button wired to a laser beam. The Laser's own trigger volume is the button's pressure
// area: while at least one runner stands on it the button is down and, once it has sunk (0.5 s),
// the beam is on; a runner touching the beam dies (its own trigger reacts to layer "Laser"). The
// start screen calls ResetLaser before every level.
//
// Runners that die or are closed on the button leave no exit report (a switched-off collider is
// silent), so every physics step drops the listed runners that are no longer in play.

#include "host/core/Component.h"
#include "host/core/Object.h"

#include <vector>

namespace host {
class Collider;
class GameObject;
class Material;
} // namespace host

class Laser : public host::Component {
public:
    static constexpr float PressedY = -0.25f;   // the button top's local y while pressed
    static constexpr float PressSeconds = 0.5f; // to sink, and again to rise
    static constexpr size_t MaxStanding = 16;   // reserved up front: pressing allocates nothing

    // Set in the scene.
    host::Ref<host::GameObject> _enabledButton;            // the button's movable top
    host::Ref<host::GameObject> _laser;                    // the beam
    host::Ref<host::Collider> _trigger;                    // the beam's kill volume, on layer "Laser"
    std::vector<host::Ref<host::GameObject>> _gameObjects; // the runners on the button, each once

    void ResetLaser();
    bool IsOn() const;
    // The beam's object, and whether a runner stands on the button (the beam then comes on).
    const host::GameObject* Beam() const { return _laser.Get(); }
    bool IsPressed() const { return !_gameObjects.empty(); }

protected:
    void OnCreate() override;
    void OnPhysicsStep() override;
    void OnUpdate() override;
    void OnTriggerEnter(host::Collider& other) override;
    void OnTriggerExit(host::Collider& other) override;

private:
    void SetTrigger(bool status);
    static bool Counts(const host::Collider& other);
    void Press();
    void Release();
    void KillButtonTweens();
};
