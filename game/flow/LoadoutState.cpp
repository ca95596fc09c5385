#include "flow/LoadoutState.h"

// The start screen: its object is the screen it shows; hiding it ends the screen's routines.
void LoadoutState::Enter(GameState* /*from*/) {
    GetGameObject().SetActive(true);
    manager->StopGame();
}

void LoadoutState::Exit(GameState* /*to*/) {
    GetGameObject().SetActive(false);
}
