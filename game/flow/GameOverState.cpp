#include "flow/GameOverState.h"

#include "framework/DataManager.h"
#include "framework/SoundManager.h"
#include "host/platform/Analytics.h"

void GameOverState::Enter(GameState* /*from*/) {
    if (auto* sound = QVEngine::Scripts::Managers::SoundManager::Instance())
        sound->PlayLoseSound(false, true, 1);
    host::Analytics::Progression(host::ProgressionStatus::Fail,
                                 QVEngine::Scripts::Managers::DataManager::CurrentLevel());
    GetGameObject().SetActive(true);
    manager->PauseGame();
}

void GameOverState::Exit(GameState* /*to*/) {
    GetGameObject().SetActive(false);
}

void GameOverState::Restart() {
    manager->SwitchState(QVEngine::Scripts::Variables::GameStateName::Loadout);
}
