/*
 * Starts the level when play is entered, hides the screen when it is left, and turns a loss or a
 * win into a switch to the matching state.
 */
#include "flow/GameInProgressState.h"

#include "framework/DataManager.h"
#include "host/platform/Analytics.h"

void GameInProgressState::Enter(GameState* /*from*/) {
    host::Analytics::Progression(host::ProgressionStatus::Start,
                                 QVEngine::Scripts::Managers::DataManager::CurrentLevel());
    GetGameObject().SetActive(true);
    // Runs last, with the screen already active.
    manager->StartGame();
}

void GameInProgressState::Exit(GameState* /*to*/) {
    GetGameObject().SetActive(false);
}

void GameInProgressState::GameOver() {
    manager->SwitchState(QVEngine::Scripts::Variables::GameStateName::GameOver);
}

void GameInProgressState::Win() {
    manager->SwitchState(QVEngine::Scripts::Variables::GameStateName::Win);
}
