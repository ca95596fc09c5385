/*
 * Holds the game's screens as named states and moves between them by calling Exit on the old one,
 * then Enter on the new one. Register builds the name lookup and enters the first state; UseStates
 * replaces the list and registers again. SwitchState replaces the top of the stack, PushState adds
 * to it and PopState goes back one. A handle can turn null when its scene goes, so the top is
 * checked before it is told to exit.
 */
#include "flow/GameManager.h"

#include "framework/DataManager.h"
#include "host/core/Time.h"
#include "kit/GameTrace.h"
#include "level/LevelManager.h"

namespace QVEngine::Scripts::Managers {

namespace {
void TraceSwitch(const GameManager::GameState* from, const GameManager::GameState* to) {
    if (!GameTrace::Enabled()) return;
    GameTrace::State(from ? std::optional<std::string_view>(from->GetName()) : std::nullopt, to->GetName());
}
} // namespace

void GameManager::OnEnable() {
    // A duplicate removed by its creation step must not take the states over: they would keep
    // pointing at it after it is gone.
    if (IsMarkedForDestroy()) return;
    Register();
}

void GameManager::OnStart() {
    host::Time::SetTargetFrameRate(TargetFrameRate);
}

void GameManager::Register() {
    m_StateDict.clear();
    if (states.empty()) return;
    for (const auto& ref : states) {
        GameState* state = ref.Get();
        if (!state) {
            host::Log::Error("A state of the GameManager is missing; no state is entered.");
            return;
        }
        state->manager = this;
        // emplace keeps the first entry and returns false for a repeated name, which is how
        // duplicates are found.
        if (!m_StateDict.emplace(state->GetName(), ref).second) {
            host::Log::Error("Two states are named " + state->GetName() + "; no state is entered.");
            return;
        }
    }
    // With the stack empty, PushState finds no top and passes null to the first state's Enter.
    m_StateStack.clear();
    // PushState does not touch CurrentState, so it is set here.
    CurrentState = states.front();
    PushState(states.front()->GetName());
}

void GameManager::UseStates(std::vector<host::Ref<GameState>> sceneStates) {
    states = std::move(sceneStates);
    // Cleared here as well as in Register, which returns early for an empty list and would
    // otherwise leave the old handles on the stack. The old screens get no Exit call.
    m_StateStack.clear();
    CurrentState = nullptr;
    Register();
}

void GameManager::PushState(const std::string& name) {
    auto it = m_StateDict.find(name);
    if (it == m_StateDict.end()) {
        host::Log::Error("Can't find the state named " + name);
        return;
    }
    GameState* found = it->second.Get();
    GameState* top = m_StateStack.empty() ? nullptr : m_StateStack.back().Get();
    TraceSwitch(top, found);
    if (!top) {
        found->Enter(nullptr);
    } else {
        top->Exit(found);
        found->Enter(top);
    }
    m_StateStack.emplace_back(found);
}

// The stack keeps its size: with Loadout alone on it, a switch to GameInProgress leaves
// GameInProgress alone on it. CurrentState changes only after Exit and Enter have returned, so
// inside Enter IsGameInProgress still answers for the state being left.
void GameManager::SwitchState(const std::string& newState) {
    GameState* found = FindState(newState);
    if (!found) {
        host::Log::Error("Can't find the state named " + newState);
        return;
    }
    GameState* top = m_StateStack.empty() ? nullptr : m_StateStack.back().Get();
    if (!top) {
        // Nothing was ever entered (registration failed), or the screen went with its scene:
        // entering is the only sound switch.
        TraceSwitch(nullptr, found);
        found->Enter(nullptr);
        CurrentState = found;
        // An empty stack gains its first element; a top whose state is gone is overwritten, so no
        // dead handle stays there.
        if (m_StateStack.empty())
            m_StateStack.emplace_back(found);
        else
            m_StateStack.back() = found;
        return;
    }
    TraceSwitch(top, found);
    top->Exit(found);
    found->Enter(top);
    CurrentState = found;
    m_StateStack.back() = found;
}

void GameManager::PopState() {
    if (m_StateStack.size() <= 1) {
        host::Log::Error("Can't pop states, only one in stack.");
        return;
    }
    GameState* top = m_StateStack.back().Get();
    GameState* below = m_StateStack[m_StateStack.size() - 2].Get();
    // Both handles are checked before either state is called, so a refused pop leaves the screens
    // and the stack as they were.
    if (!top || !below) {
        host::Log::Error("Can't pop states: a state on the stack is gone.");
        return;
    }
    TraceSwitch(top, below);
    top->Exit(below);
    below->Enter(top);
    m_StateStack.pop_back();
}

// Null means either an unknown name or a registered state that has since gone.
GameManager::GameState* GameManager::FindState(const std::string& stateName) const {
    auto it = m_StateDict.find(stateName);
    return it == m_StateDict.end() ? nullptr : it->second.Get();
}

bool GameManager::IsGameInProgress() const {
    const GameState* current = CurrentState.Get();
    return current && current->GetName() == QVEngine::Scripts::Variables::GameStateName::GameInProgress;
}

bool GameManager::InPlay() {
    const GameManager* gm = Existing();
    return gm && gm->IsGameInProgress();
}

void GameManager::StartGame() {
    LevelManager::Instance()->Reset();
}

void GameManager::StopGame() {
    LevelManager::Instance()->FreePools();
}

void GameManager::Save() {
    if (DataManager* data = DataManager::Existing()) data->SaveData();
}

void GameManager::Load() {
    if (DataManager* data = DataManager::Existing()) data->LoadData();
}

} // namespace QVEngine::Scripts::Managers
