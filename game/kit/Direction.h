#pragma once
// The four screen directions of the tutorial hints.

#include "host/core/Math.h"

namespace Quokka::Visual::UI {

enum class Direction { Up = 0, Down = 1, Left = 2, Right = 3 };

// A unit vector on the screen plane, up being +y.
inline host::Vector2 DirectionVector(Direction d) {
    switch (d) {
    case Direction::Up:
        return {0, 1};
    case Direction::Down:
        return {0, -1};
    case Direction::Left:
        return {-1, 0};
    case Direction::Right:
        return {1, 0};
    }
    return {0, 1};
}

const char* DirectionName(Direction d);

} // namespace Quokka::Visual::UI
