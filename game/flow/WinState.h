#pragma once
// The won-level screen ("Win"): the level's photos (put in the level manager's album by the shot
// judgement) and a next-level button that advances and saves the level and returns to the start
// screen.

#include "flow/GameManager.h"
#include "host/core/Object.h"

namespace host {
class Button;
}

class WinState : public QVEngine::Scripts::Managers::GameManager::GameState {
public:
    host::Ref<host::Button> NextLevelButton; // its press runs NextLevel

    void Enter(GameState* from) override;
    void Exit(GameState* to) override;
    void Tick() override {}
    const std::string& GetName() const override { return QVEngine::Scripts::Variables::GameStateName::Win; }

    void NextLevel();
};
