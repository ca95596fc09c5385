#pragma once
// The hub of a level: runners, hazards, effect pools and photos. It grows with the level subsystem;
// the state machine already forwards the start and stop of a level to it.

#include "flow/PersistentSingleton.h"

class LevelManager : public QVEngine::Scripts::Tools::PersistentSingleton<LevelManager> {
public:
    // Prepares a new attempt at the current level (called when play starts).
    void Reset();
    // Returns every pooled effect to its pool (called when the start screen is entered).
    void FreePools();

    int ResetCount() const { return _resetCount; }
    int FreePoolsCount() const { return _freePoolsCount; }

private:
    int _resetCount = 0;
    int _freePoolsCount = 0;
};
