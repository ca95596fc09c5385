#pragma once
// The lane's start screen ("Loadout"): the course put back for a new run, the banked coins, "Tap to
// Run" over the whole screen, and a button back to the arena.

#include "flow/GameManager.h"
#include "host/core/Object.h"

namespace host {
class Button;
class Text;
} // namespace host
class LaneCourse;

class LaneStartState : public QVEngine::Scripts::Managers::GameManager::GameState {
public:
    host::Ref<LaneCourse> Course;
    host::Ref<host::Button> StartButton; // the whole screen; its press runs Run
    host::Ref<host::Button> ArenaButton; // to the arena scene
    host::Ref<host::Text> CoinsText;     // the banked coins

    void Enter(GameState* from) override;
    void Exit(GameState* to) override;
    void Tick() override {}
    const std::string& GetName() const override {
        return QVEngine::Scripts::Variables::GameStateName::Loadout;
    }

    void Run();
};
