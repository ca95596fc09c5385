#include "scene/GameScene.h"

#include "flow/GameInProgressState.h"
#include "flow/GameManager.h"
#include "flow/GameOverState.h"
#include "flow/LoadoutState.h"
#include "flow/WinState.h"
#include "framework/DataManager.h"
#include "host/core/Scene.h"

namespace GameScene {

namespace {
template <class State> State& AddScreen(host::Scene& scene, host::Transform& parent, const char* name) {
    host::GameObject& screen = scene.CreateGameObject(name, &parent);
    screen.SetActive(false); // a screen shows only while its state is active
    return screen.AddComponent<State>();
}
} // namespace

void Build(host::Scene& scene) {
    using QVEngine::Scripts::Managers::GameManager;
    scene.BeginLoad();

    host::GameObject& screens = scene.CreateGameObject("Screens");
    auto& loadout = AddScreen<LoadoutState>(scene, screens.GetTransform(), "LoadoutScreen");
    auto& play = AddScreen<GameInProgressState>(scene, screens.GetTransform(), "GameInProgressScreen");
    auto& win = AddScreen<WinState>(scene, screens.GetTransform(), "WinScreen");
    auto& over = AddScreen<GameOverState>(scene, screens.GetTransform(), "GameOverScreen");

    // Until the level manager creates it on its own creation, the scene carries the save service:
    // every run loads the save file at start and writes it at quit.
    scene.CreateGameObject("DataManager").AddComponent<QVEngine::Scripts::Managers::DataManager>();

    host::GameObject& managers = scene.CreateGameObject("GameManager");
    GameManager& gm = managers.AddComponent<GameManager>();
    gm.states = {&loadout, &play, &win, &over};

    scene.EndLoad();
}

} // namespace GameScene
