/*
 * Moves the hint with a small state machine driven by game time. OnStart collects the allowed
 * directions and the first goal; OnUpdate then alternates a slide out and a slide back, and calls
 * NextDirection only when a slide back has ended. OnStart must run first, because the list, the
 * goal and the start time come from it.
 */
#include "kit/DirectionControl.h"

#include "host/core/Log.h"
#include "host/core/Random.h"
#include "host/core/Time.h"
#include "host/core/Transform.h"

#include <algorithm>
#include <limits>
#include <string>

namespace Quokka::Visual::UI {

// A value outside the enum reads as "Up", matching the fallback of DirectionVector.
const char* DirectionName(Direction d) {
    switch (d) {
    case Direction::Up:
        return "Up";
    case Direction::Down:
        return "Down";
    case Direction::Left:
        return "Left";
    case Direction::Right:
        return "Right";
    }
    return "Up";
}

namespace {
// Progress of a timed stretch; a duration of 0 or less is done at once.
float Progress(float since, float duration) {
    // Infinity and not 1, because OnUpdate turns only when progress is above 1; clamping still
    // gives a full slide.
    return duration > 0 ? since / duration : std::numeric_limits<float>::infinity();
}
} // namespace

void DirectionControl::OnStart() {
    directions.clear();
    if (up) directions.push_back(Direction::Up);
    if (left) directions.push_back(Direction::Left);
    if (down) directions.push_back(Direction::Down);
    if (right) directions.push_back(Direction::Right);
    randomDirections.reserve(directions.size());
    index = 0;
    if (!directions.empty() &&
        std::find(directions.begin(), directions.end(), direction) == directions.end()) {
        host::Log::Warning(std::string("DirectionControl: the first direction ") + DirectionName(direction) +
                           " is switched off; " + DirectionName(directions[0]) + " is used");
        direction = directions[0];
    }
    translationGoal = DirectionVector(direction);
    // The first slide starts now, not at the start of the run.
    timer = host::Time::TimeSinceStart();
}

void DirectionControl::OnUpdate() {
    // With every direction switched off the hint stays put, and NextDirection never divides by a
    // size of zero.
    if (directions.empty()) return;
    const float now = host::Time::TimeSinceStart();
    // This tests the progress of the previous frame, so the end position is shown for a frame
    // before the hint turns.
    if (tmpDeltaTime > 1) {
        if (movingOut) {
            movingOut = false;
        } else {
            NextDirection();
            movingOut = true;
        }
        // Restarting from now drops any overshoot, so the next slide begins exactly at its start.
        timer = now;
    }
    tmpDeltaTime = Progress(now - timer, timeTranslation);
    const float t = host::Mathf::Clamp01(tmpDeltaTime);
    const host::Vector2 far = translationGoal * distanceTranslation;
    // The way back runs from far to the origin: at distance 50 and t = 0.5 the hint is 25 units
    // out.
    const host::Vector2 p = movingOut ? far * t : far + (host::Vector2{} - far) * t;
    GetTransform().SetLocalPosition({p.x, p.y, 0});
}

void DirectionControl::NextDirection() {
    if (!isRandom) {
        index = (index + 1) % static_cast<int>(directions.size());
        direction = directions[static_cast<size_t>(index)];
    } else {
        randomDirections.clear();
        for (Direction d : directions)
            if (d != direction) randomDirections.push_back(d);
        // The only allowed direction is the current one, so it is used again.
        if (randomDirections.empty()) randomDirections.push_back(direction);
        direction = randomDirections[static_cast<size_t>(
            host::Random::Range(0, static_cast<int>(randomDirections.size())))];
    }
    translationGoal = DirectionVector(direction);
}

} // namespace Quokka::Visual::UI
