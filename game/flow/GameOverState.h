#pragma once
// The lost-level screen ("GameOver"): the lose sound, a failure reported, and a restart that goes
// back to the start screen for another attempt at the same level. The photo the runner missed is
// shown by the level manager's album, whose game-over frame sits on this screen.

#include "flow/GameManager.h"
#include "host/core/Object.h"

#include <string_view>

namespace host {
class Button;
class Text;
} // namespace host

class GameOverState : public QVEngine::Scripts::Managers::GameManager::GameState {
public:
    host::Ref<host::Text> GameOverText;
    host::Ref<host::Text> CauseText;       // what killed the runner on the way; hidden for a missed shot
    host::Ref<host::Button> RestartButton; // its press runs Restart

    void Enter(GameState* from) override;
    void Exit(GameState* to) override;
    void Tick() override {}
    const std::string& GetName() const override {
        return QVEngine::Scripts::Variables::GameStateName::GameOver;
    }

    void Restart();

    // The line for a death's cause ("Caught by the monster", ...); empty for a missed shot.
    static std::string_view CauseLine(std::string_view cause);
};
