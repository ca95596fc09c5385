#include "flow/WinState.h"

#include "flow/LoadoutState.h"
#include "framework/SoundManager.h"
#include "host/platform/Analytics.h"
#include "level/LevelManager.h"

void WinState::Enter(GameState* /*from*/) {
    if (auto* sound = QVEngine::Scripts::Managers::SoundManager::Instance())
        sound->PlayWinSound(false, true, 1);
    host::Analytics::Progression(host::ProgressionStatus::Complete, LoadoutState::CurrentLevel());
    GetGameObject().SetActive(true);
    manager->PauseGame();
}

void WinState::Exit(GameState* /*to*/) {
    GetGameObject().SetActive(false);
}

void WinState::NextLevel() {
    if (LevelManager* levels = LevelManager::Instance()) levels->NextLevel();
    manager->SwitchState(QVEngine::Scripts::Variables::GameStateName::Loadout);
}
