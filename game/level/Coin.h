#pragma once
// A coin lying in the arena. It spins (a Rotate beside it does that) and is picked up when the
// player's runner touches its trigger: one coin for the level, the coin icon from the place it
// lay, the coin sound. Bots pass through it. A picked-up coin hides until the start screen puts
// it back for the next attempt (a level part: ResetForAttempt).

#include "base/LevelPart.h"

namespace host {
class Collider;
}

class Coin : public LevelPart {
public:
    int Value = 1; // coins for the level

    bool IsCollected() const { return _collected; }
    void ResetForAttempt() override;

    void OnTriggerEnter(host::Collider& other) override;

private:
    bool _collected = false;
};
