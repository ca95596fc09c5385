#pragma once

#include "flow/GameManager.h"

class LoadoutState : public QVEngine::Scripts::Managers::GameManager::GameState {
public:
    void Enter(GameState* from) override;
    void Exit(GameState* to) override;
    void Tick() override {}
    const std::string& GetName() const override {
        return QVEngine::Scripts::Variables::GameStateName::Loadout;
    }
};
