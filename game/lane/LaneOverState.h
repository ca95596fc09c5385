#pragma once
// The lane's lost screen ("GameOver"), which the character's fall switches to: the run's coins are
// banked and shown; RESTART goes back to the lane's start screen, ARENA to the arena.

#include "flow/GameManager.h"
#include "host/core/Object.h"

namespace host {
class Button;
class Text;
} // namespace host
class LaneCourse;

class LaneOverState : public QVEngine::Scripts::Managers::GameManager::GameState {
public:
    host::Ref<LaneCourse> Course;
    host::Ref<host::Text> RunCoinsText; // "+N"
    host::Ref<host::Text> TotalText;    // the banked coins after this run
    host::Ref<host::Button> RestartButton;
    host::Ref<host::Button> ArenaButton;

    void Enter(GameState* from) override;
    void Exit(GameState* to) override;
    void Tick() override {}
    const std::string& GetName() const override {
        return QVEngine::Scripts::Variables::GameStateName::GameOver;
    }

    void Restart();
    // The current screen: its controls act only then.
    bool IsShown() const;
};
