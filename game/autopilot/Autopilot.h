#pragma once
// The virtual player. Between frames, where a window would feed its events, it looks at the
// game's public state and moves one virtual finger through host::Input: it taps the screens'
// buttons at their centres, drags the floating joystick along a nav-mesh path into the live
// camera's view, and taps the album's control when a photo waits. In the lane it swipes sideways,
// as a thumb does, towards the lane ahead that is clear of gaps and holds the most coins. It never sets game
// state; a seed makes its choices and its human-like pauses repeat exactly.

#include "host/core/Math.h"
#include "host/core/Object.h"
#include "host/core/Random.h"
#include "host/physics/MeshCollider.h"

#include <cstdint>
#include <string>
#include <vector>

namespace host {
class Button;
class GameObject;
} // namespace host

class LaneCourse;
class Player;

class Autopilot {
public:
    explicit Autopilot(uint64_t seed);
    ~Autopilot();
    Autopilot(const Autopilot&) = delete;
    Autopilot& operator=(const Autopilot&) = delete;

    // Looks and moves the finger; what it feeds is latched at the start of the next frame.
    // `dt` is the real time since the last call (game time stops while the album waits).
    void Act(float dt);

    // Where it would stand for the live view: a reachable nav-mesh point well inside the view
    // surface, the shortest walk from the runner. False when no point of the view can be reached.
    static bool PickSpot(const host::MeshCollider& view, host::Vector3 from, host::Vector3& spot,
                         host::Pcg32* rng = nullptr);
    // A screen's button to tap, in the order a player looks for one: the control the screen names
    // for going on (start, restart, next level), waited for while it shows but cannot be pressed;
    // while it is not shown, the first interactable button on the screen (but on the start screen,
    // whose others are settings). The won screen is watched until its next-level button shows, then
    // the board until its climb ends and its continue shows. Null when none can be tapped.
    static host::Button* ControlFor(const std::string& screen, host::GameObject& screenObject);
    // The pixel at the centre of a button as it is drawn.
    static host::Vector2 CentreOf(const host::Button& button);

    bool FingerDown() const { return _down; }
    host::Vector2 FingerPosition() const { return _finger; }
    int Taps() const { return _taps; }

private:
    enum class Doing { Looking, Tapping, Steering, Standing };

    void OnScreen(const std::string& screen, host::GameObject& screenObject);
    void InPlay();
    void Steer(Player& runner);
    void SteerLane(LaneCourse& course);
    bool TapAt(host::Button* button);
    void Press(host::Vector2 at);
    void Move(host::Vector2 to);
    void Lift();
    void Pause(float minSeconds, float maxSeconds);
    host::Vector2 ScreenDirection(host::Vector3 from, host::Vector3 worldDir) const;

    host::Pcg32 _rng;
    std::string _screen;
    Doing _doing = Doing::Looking;
    float _wait = 0;    // s of real time before the next look
    float _held = 0;    // s the finger has been down in a tap
    float _holdFor = 0; // s a tap keeps the finger down
    float _replan = 0;  // s until the path is asked for again
    bool _down = false;
    host::Vector2 _finger;
    host::Vector2 _anchor; // where the joystick drag began
    float _turn = 0;       // degrees: learned from the joystick, between finger and runner heading
    host::Vector3 _wanted; // the world heading the last drag asked for
    bool _judgeTurn = false;
    host::Ref<host::Button> _tapping;
    host::Ref<host::MeshCollider> _view; // the view the plan was made for
    host::Vector3 _spot;
    std::vector<host::Vector3> _corners;
    size_t _corner = 0;
    int _taps = 0;
    int _laneTarget = -1;
};
