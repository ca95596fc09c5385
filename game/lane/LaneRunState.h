#pragma once
// The lane's run ("GameInProgress"): the character runs; the run's coins and the distance show at
// the top. The character's fall switches to "GameOver".

#include "flow/GameManager.h"
#include "host/core/Object.h"

namespace host {
class Text;
}
class LaneCourse;

class LaneRunState : public QVEngine::Scripts::Managers::GameManager::GameState {
public:
    host::Ref<LaneCourse> Course;
    host::Ref<host::Text> CoinsText;
    host::Ref<host::Text> DistanceText;

    void Enter(GameState* from) override;
    void Exit(GameState* to) override;
    void Tick() override {}
    const std::string& GetName() const override {
        return QVEngine::Scripts::Variables::GameStateName::GameInProgress;
    }

protected:
    void OnUpdate() override;

private:
    int _shownCoins = -1, _shownMetres = -1;
};
