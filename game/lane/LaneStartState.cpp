/*
 * Resets the course and shows the saved coins on entry; Run then hands over to the running state.
 */
#include "lane/LaneStartState.h"

#include "framework/DataManager.h"
#include "host/ui/Text.h"
#include "lane/LaneCourse.h"

#include <string>

void LaneStartState::Enter(GameState* /*from*/) {
    if (LaneCourse* course = Course.Get()) course->ResetCourse();
    if (host::Text* coins = CoinsText.Get())
        if (auto* data = QVEngine::Scripts::Managers::DataManager::Instance())
            coins->SetText(std::to_string(data->Coins));
    GetGameObject().SetActive(true);
}

void LaneStartState::Exit(GameState* /*to*/) {
    GetGameObject().SetActive(false);
}

void LaneStartState::Run() {
    // Only the current screen may start a run, so a repeated press after the switch is ignored.
    if (manager && manager->CurrentState == this)
        manager->SwitchState(QVEngine::Scripts::Variables::GameStateName::GameInProgress);
}
