#pragma once
// A hint that slides out from its place and back, then turns to another allowed direction (in
// turn, or at random never twice the same while more than one is allowed). Times are game time,
// so a paused game holds the hint still.

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "kit/Direction.h"

#include <vector>

namespace Quokka::Visual::UI {

class DirectionControl : public host::Component {
public:
    bool up = true, down = true, left = true, right = true;
    // The first direction used; one switched off is replaced by the first allowed.
    Direction direction = Direction::Up;
    bool isRandom = false;
    float timeTranslation = 0.5f;   // seconds for one slide out or back; 0 or less: at once
    float distanceTranslation = 50; // local units
    bool movingOut = true;
    float timer = 0;        // game time the current slide began
    float tmpDeltaTime = 0; // progress of the current slide, 1 = complete
    host::Vector2 translationGoal;
    int index = 0;
    std::vector<Direction> directions; // the allowed ones, Up, Left, Down, Right; built on start
    std::vector<Direction> randomDirections;

    void OnStart() override;
    void OnUpdate() override;

private:
    void NextDirection();
};

} // namespace Quokka::Visual::UI
