/*
 * Presents a lost level: entering plays the sound, reports the failure, fills in the cause and
 * only then shows the screen, while Restart hands over to the Loadout state.
 */
#include "flow/GameOverState.h"

#include "characters/Player.h"
#include "framework/DataManager.h"
#include "framework/SoundManager.h"
#include "host/core/GameObject.h"
#include "host/platform/Analytics.h"
#include "host/ui/Text.h"
#include "level/LevelManager.h"

// Matches the whole string, case included; an unknown cause gives the same empty line as no cause.
std::string_view GameOverState::CauseLine(std::string_view cause) {
    if (cause == "hunter") return "Caught by the monster";
    if (cause == "laser") return "Zapped by the laser";
    if (cause == "water") return "You fell in the water";
    return {};
}

void GameOverState::Enter(GameState* /*from*/) {
    if (auto* sound = QVEngine::Scripts::Managers::SoundManager::Instance())
        sound->PlayLoseSound(false, true, 1);
    host::Analytics::Progression(host::ProgressionStatus::Fail,
                                 QVEngine::Scripts::Managers::DataManager::CurrentLevel());
    if (host::Text* cause = CauseText.Get()) {
        const LevelManager* level = LevelManager::Existing();
        // Without a level manager or a runner the cause is empty, which hides the label below
        // instead of leaving the line of an earlier loss on it.
        const Player* runner = level ? level->Player.Get() : nullptr;
        const std::string_view line = CauseLine(runner ? runner->DeathCause() : std::string_view());
        cause->SetText(line);
        cause->GetGameObject().SetActive(!line.empty());
    }
    GetGameObject().SetActive(true);
    manager->PauseGame();
}

void GameOverState::Exit(GameState* /*to*/) {
    GetGameObject().SetActive(false);
}

void GameOverState::Restart() {
    manager->SwitchState(QVEngine::Scripts::Variables::GameStateName::Loadout);
}
