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
        if (!m_StateDict.emplace(state->GetName(), state).second) {
            host::Log::Error("Two states are named " + state->GetName() + "; no state is entered.");
            return;
        }
    }
    m_StateStack.clear();
    CurrentState = states.front().Get();
    PushState(CurrentState->GetName());
}

void GameManager::UseStates(std::vector<host::Ref<GameState>> sceneStates) {
    states = std::move(sceneStates);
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
    GameState* found = it->second;
    GameState* top = m_StateStack.empty() ? nullptr : m_StateStack.back();
    TraceSwitch(top, found);
    if (!top) {
        found->Enter(nullptr);
    } else {
        top->Exit(found);
        found->Enter(top);
    }
    m_StateStack.push_back(found);
}

void GameManager::SwitchState(const std::string& newState) {
    GameState* found = FindState(newState);
    if (!found) {
        host::Log::Error("Can't find the state named " + newState);
        return;
    }
    if (m_StateStack.empty()) {
        // Nothing was ever entered (registration failed): entering is the only sound switch.
        TraceSwitch(nullptr, found);
        found->Enter(nullptr);
        CurrentState = found;
        m_StateStack.push_back(found);
        return;
    }
    GameState* top = m_StateStack.back();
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
    GameState* top = m_StateStack.back();
    GameState* below = m_StateStack[m_StateStack.size() - 2];
    TraceSwitch(top, below);
    top->Exit(below);
    below->Enter(top);
    m_StateStack.pop_back();
}

GameManager::GameState* GameManager::FindState(const std::string& stateName) const {
    auto it = m_StateDict.find(stateName);
    return it == m_StateDict.end() ? nullptr : it->second;
}

bool GameManager::IsGameInProgress() const {
    return CurrentState &&
           CurrentState->GetName() == QVEngine::Scripts::Variables::GameStateName::GameInProgress;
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
