#include "flow/GameOverState.h"

void GameOverState::Enter(GameState* /*from*/) {
    GetGameObject().SetActive(true);
    manager->PauseGame();
}

void GameOverState::Exit(GameState* /*to*/) {
    GetGameObject().SetActive(false);
}
