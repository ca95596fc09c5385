#pragma once
// What the virtual player sees of the game, and nothing else: the screen and the control to tap
// on it, the shot clock, the player's runner, the live camera's view, the hazards as they stand,
// the bots, the monster and, in the lane, the course. The autopilot fills one before every look
// from the const queries the game's classes offer and decides from it alone; a test fills one by
// hand. Pointers in it are for reading during the one call it is made for.

#include "host/core/Math.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace host {
class BoxCollider;
class Camera;
class NavigationSystem;
} // namespace host
class LaneCourse;

struct PlayView {
    // A box's footprint on the floor, as far as a hazard reaches.
    struct Patch {
        host::Vector2 centre, axisX{1, 0}, axisZ{0, 1}, half;
        static Patch Of(const host::BoxCollider& box);
        float Distance(host::Vector2 p) const; // 0 inside
        // The share of the way from a to b at which it first comes within `margin`; -1 if never.
        float Entry(host::Vector2 a, host::Vector2 b, float margin) const;
    };
    struct Bot {
        host::Vector2 at, velocity, to; // `to`: where its agent heads, else where it stands
    };
    // The live camera's view surface, laid on the floor.
    struct View {
        uint64_t id = 0;                   // 0: no live view; the same surface keeps its id from look to look
        std::vector<host::Vector2> points; // its vertices, on the floor
        std::vector<int> triangles;
        float height = 0; // of its first vertex
    };
    // The lane course, read through its own queries.
    struct Lane {
        const LaneCourse* course = nullptr;
        bool running = false; // the character can be steered
        host::Vector3 at;
        float forwardSpeed = 0; // units a second
        float movement = 0;     // the character's smoothed sideways input, -1..1
        float sensitivityX = 0; // pixels of swipe a unit of input
    };

    // The screen.
    std::string screen;                   // the current screen's name; empty while there is none
    std::optional<host::Vector2> control; // the centre of the control to tap on it, when one can be
    host::Vector2 screenSize;             // pixels

    // In play.
    bool clock = false;                                    // a shot clock counts
    int shotsLeft = 0;                                     // shots still to come
    float secondsLeft = std::numeric_limits<float>::max(); // of this countdown
    bool photoWaiting = false;                             // frozen, the album shown
    std::optional<host::Vector2> albumClose;               // the album's control, when it can be tapped

    // The player's runner.
    bool runner = false; // there, and steerable
    host::Vector3 at;
    bool alive = false; // in the live view
    bool joystick = false;
    host::Vector3 joystickMove; // the way the joystick points the runner

    View live;

    // What kills or pushes, as it stands now.
    std::vector<Patch> water;
    bool beam = false;
    Patch beamPatch;
    bool beamLive = false; // on, sinking, or a runner at its button
    bool hunter = false;
    host::Vector2 hunterAt;
    float hunterPace = 0;  // the monster's speed over the runner's
    float runSpeed = 5.5f; // the runner's units a second
    std::vector<Bot> bots;

    Lane lane;

    // The world as the finger and the eye meet it; either may be null.
    const host::Camera* eye = nullptr;     // the main camera, that the screen shows
    host::NavigationSystem* nav = nullptr; // paths on the floor; none: straight lines
};
