/*
 * Sets the character running on entry, then copies the course's coin count and the character's
 * distance to the texts at each update.
 */
#include "lane/LaneRunState.h"

#include "framework/CharacterController.h"
#include "framework/HumanoidController.h"
#include "host/ui/Text.h"
#include "lane/LaneCourse.h"

#include <algorithm>
#include <cmath>
#include <string>

void LaneRunState::Enter(GameState* /*from*/) {
    if (LaneCourse* course = Course.Get())
        if (auto* h = course->Humanoid.Get()) h->Run();
    // No real count or distance is -1, so the first update writes both texts even when they are 0.
    _shownCoins = _shownMetres = -1;
    GetGameObject().SetActive(true);
}

void LaneRunState::Exit(GameState* /*to*/) {
    GetGameObject().SetActive(false);
}

// Texts change only when their number does, so a steady run draws no new glyphs.
void LaneRunState::OnUpdate() {
    const LaneCourse* course = Course.Get();
    if (!course) return;
    if (host::Text* t = CoinsText.Get(); t && course->RunCoins() != _shownCoins) {
        _shownCoins = course->RunCoins();
        t->SetText(std::to_string(_shownCoins));
    }
    const auto* c = course->Controller.Get();
    // Whole metres along z, never negative: 12.9 shows 12, and -0.4 floors to -1 and shows 0.
    const int metres = c ? std::max(0, static_cast<int>(std::floor(c->GetTransform().Position().z))) : 0;
    if (host::Text* t = DistanceText.Get(); t && metres != _shownMetres) {
        _shownMetres = metres;
        t->SetText(std::to_string(metres) + " m");
    }
}
