/*
 * Banks and shows the run's coins on entry, then leaves by Restart, which asks the manager for the
 * start screen.
 */
#include "lane/LaneOverState.h"

#include "framework/DataManager.h"
#include "framework/SoundManager.h"
#include "host/ui/Text.h"
#include "lane/LaneCourse.h"

#include <string>

void LaneOverState::Enter(GameState* /*from*/) {
    LaneCourse* course = Course.Get();
    // Read before banking, which sets the course's count to zero; otherwise the screen would show
    // +0.
    const int run = course ? course->RunCoins() : 0;
    if (course) course->BankRunCoins();
    if (auto* sound = QVEngine::Scripts::Managers::SoundManager::Instance())
        sound->PlayLoseSound(false, true, 1);
    if (host::Text* t = RunCoinsText.Get()) t->SetText("+" + std::to_string(run));
    // Read after banking, so the total already includes this run.
    if (host::Text* t = TotalText.Get())
        if (auto* data = QVEngine::Scripts::Managers::DataManager::Instance())
            t->SetText("BANKED " + std::to_string(data->Coins));
    GetGameObject().SetActive(true);
}

void LaneOverState::Exit(GameState* /*to*/) {
    GetGameObject().SetActive(false);
}

void LaneOverState::Restart() {
    // A press that arrives while another state is current does nothing.
    if (manager && manager->CurrentState == this)
        manager->SwitchState(QVEngine::Scripts::Variables::GameStateName::Loadout);
}

bool LaneOverState::IsShown() const {
    return manager && manager->CurrentState == this;
}
