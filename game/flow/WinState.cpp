#include "flow/WinState.h"

void WinState::Enter(GameState* /*from*/) {
    GetGameObject().SetActive(true);
    manager->PauseGame();
}

void WinState::Exit(GameState* /*to*/) {
    GetGameObject().SetActive(false);
}
