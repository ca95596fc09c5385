#pragma once
// A playable character: its identity, its price and its purchase with banked coins, and hooks for
// its contacts that a derived character fills in. Each contact moment hands the hook the other
// collider's object.

#include "host/core/Component.h"
#include "host/core/Math.h"

#include <string>

namespace host {
class Collider;
class Collision;
class GameObject;
} // namespace host

namespace QVEngine::Scripts::Characters {

class Character : public host::Component {
public:
    int CharacterSequenceNumber = 0; // nothing reads it
    std::string CharacterName;       // upper case from creation on
    int Price = 0;                   // coins; 0 (or less) means free
    host::Color CharColor;

    bool IsUnlocked() const;
    // True if already owned, or bought now (coins taken and the purchase saved in one write);
    // false with nothing changed when too few coins are banked.
    bool Unlock();

    virtual void Disable(); // deactivates the character's object
    virtual void Die();     // Disable, then the lost-level screen

protected:
    void OnCreate() override;
    void OnTriggerEnter(host::Collider& other) override;
    void OnTriggerExit(host::Collider& other) override;
    void OnCollisionEnter(host::Collision& collision) override;
    void OnCollisionExit(host::Collision& collision) override;

    // For derived characters; the base does nothing.
    virtual void CollisionEnter(host::GameObject& /*collidingObject*/) {}
    virtual void CollisionExit(host::GameObject& /*collidingObject*/) {}
    virtual void TriggerEnter(host::GameObject& /*other*/) {}
    virtual void TriggerExit(host::GameObject& /*other*/) {}
};

} // namespace QVEngine::Scripts::Characters
