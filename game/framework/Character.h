#pragma once
// A playable character: its identity, its price and its purchase with banked coins. The
// contact hooks come with the lane-runner controller.

#include "host/core/Component.h"
#include "host/core/Math.h"

#include <string>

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
};

} // namespace QVEngine::Scripts::Characters
