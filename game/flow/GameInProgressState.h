#pragma once
// Play ("GameInProgress"). Its screen carries the shot clock, so showing and hiding the screen
// starts and stops the shots; the level manager decides when the level is won or lost.

#include "flow/GameManager.h"
#include "host/core/Object.h"

class ProgressBar;

class GameInProgressState : public QVEngine::Scripts::Managers::GameManager::GameState {
public:
    host::Ref<::ProgressBar> _progressBar; // optional; this state does not drive it

    void Enter(GameState* from) override;
    void Exit(GameState* to) override;
    void Tick() override {}
    const std::string& GetName() const override {
        return QVEngine::Scripts::Variables::GameStateName::GameInProgress;
    }

    void GameOver();
    void Win();
};
