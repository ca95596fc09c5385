#pragma once
// The screens of the game as named states; every change of screen is SwitchState(name).

#include "base/GameStateName.h"
#include "base/PersistentSingleton.h"
#include "host/core/Component.h"
#include "host/core/Object.h"

#include <map>
#include <string>
#include <vector>

namespace QVEngine::Scripts::Managers {

class GameManager : public QVEngine::Scripts::Tools::PersistentSingleton<GameManager> {
public:
    // A screen. The scene object that carries it is the screen it shows and hides.
    class GameState : public host::Component {
    public:
        host::Ref<GameManager> manager; // set when the manager registers the state

        // `from` is null when no state was active before.
        virtual void Enter(GameState* from) = 0;
        virtual void Exit(GameState* to) = 0;
        // Nothing calls it; the states keep it for per-frame work of their own.
        virtual void Tick() = 0;
        virtual const std::string& GetName() const = 0;
    };

    int TargetFrameRate = 60;
    std::vector<host::Ref<GameState>> states; // the first is entered at start: the "Loadout" screen
    // Handles, never pointers: a state goes with its scene, and then reads as null here.
    host::Ref<GameState> CurrentState;
    std::vector<host::Ref<GameState>> m_StateStack;          // the active state is the last element
    std::map<std::string, host::Ref<GameState>> m_StateDict; // exact, case-sensitive names

    GameManager() = default;

    void PushState(const std::string& name);
    void SwitchState(const std::string& newState);
    void PopState();
    GameState* FindState(const std::string& stateName) const;
    // One virtual call and one string comparison; polled every frame by the moving parts.
    bool IsGameInProgress() const;
    // "In play": a manager exists and its screen is the playing one. What every moving part asks.
    static bool InPlay();
    void StartGame();
    void StopGame();
    void PauseGame() {}
    virtual void Save();
    virtual void Load();

    const std::vector<host::Ref<GameState>>& StateStack() const { return m_StateStack; }

    // Every scene load hands the manager its screens once the scene has loaded, whether the manager
    // was made with the scene or outlived the last one: they replace the old ones (gone with their
    // scene) and the first is entered, as at start.
    void UseStates(std::vector<host::Ref<GameState>> sceneStates);

protected:
    void OnEnable() override;
    void OnStart() override;

private:
    void Register();
};

} // namespace QVEngine::Scripts::Managers
