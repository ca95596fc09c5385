#include "flow/GameInProgressState.h"

void GameInProgressState::Enter(GameState* /*from*/) {
    GetGameObject().SetActive(true);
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
