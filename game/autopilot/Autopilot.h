#pragma once
// The virtual player. Between frames, where a window would feed its events, it reads the game
// into a PlayView (through the const queries the game's classes offer; the shot clock, the lane and
// the water found once a screen) and, from that view alone, moves one virtual finger: it taps the screens'
// buttons at their centres, drags the floating joystick along a nav-mesh path into the live
// camera's view, and taps the album's control when a photo waits. In the lane it swipes sideways,
// as a thumb does, towards the lane ahead that is clear of gaps and holds the most coins. It never sets game
// state; a seed makes its choices and its human-like pauses repeat exactly.
//
// It plays as a careful person does: it stands well inside the view, away from water, the beam
// and the monster; it waits before a beam that is on (or about to come on) or goes round it; it
// leaves its spot when the monster comes near, and steps out of its way within a shove of its
// touch; it steers clear of water's edge on the way. Near the shot it keeps in the view it is in,
// and from the shot to the freeze it holds its spot against the bots' shoves.

#include "autopilot/PlayView.h"
#include "host/core/Math.h"
#include "host/core/Object.h"
#include "host/core/Random.h"
#include "host/core/VirtualFinger.h"
#include "host/physics/MeshCollider.h"

#include <cstdint>
#include <string>
#include <vector>

namespace host {
class Button;
class Component;
class GameObject;
} // namespace host

class LaneCourse;
class ShotClock;

class Autopilot {
public:
    explicit Autopilot(uint64_t seed);
    ~Autopilot();
    Autopilot(const Autopilot&) = delete;
    Autopilot& operator=(const Autopilot&) = delete;

    // Looks and moves the finger; what it feeds is latched at the start of the next frame.
    // `dt` is the real time since the last call (game time stops while the album waits).
    void Act(float dt);
    // The game as it stands, read for one look: what Act decides from.
    void See(PlayView& view);
    // In play, with the view of this moment: steers the player's runner into the live view (or
    // stands, waits, lifts the finger). Act calls it; a test calls it with a view of its own.
    void Steer(const PlayView& view);

    // Where it would stand for the live view: a reachable nav-mesh point well inside the view
    // surface, the cheapest walk from `from` counting the level's hazards as they stand (water,
    // the beam, the monster). False when no point of the view can be reached.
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

    bool FingerDown() const { return _finger.IsDown(); }
    host::Vector2 FingerPosition() const { return _finger.Position(); }
    int Taps() const { return _taps; }
    // Standing still before a beam that is on or about to come on.
    bool WaitingForBeam() const { return _doing == Doing::Waiting; }
    // The spot it steers for, as last chosen.
    const host::Vector3& Spot() const { return _plan.spot; }

    struct Plan {
        host::Vector3 spot;
        bool round = false; // by way of `via`, round what bars the way
        host::Vector3 via;
        std::vector<host::Vector3> after; // the way planned from `via` to the spot
    };
    // Where to stand in the view's live surface, from where the runner stands, counting the
    // hazards as the view has them. With `rng` a person's pick among the spots nearly as good,
    // else the best; `keep`: the spot it has, worth keeping. False when no spot can be reached.
    static bool Choose(const PlayView& view, Plan& plan, host::Pcg32* rng, const host::Vector3* keep);

private:
    enum class Doing { Looking, Tapping, Steering, Standing, Waiting };

    void InPlay(const PlayView& view);
    void SteerLane(const PlayView& view);
    bool Replan(const PlayView& view, bool freshLook);
    void Drive(const PlayView& view, host::Vector3 towards);
    // The monster within a shove of its touch: a step away from it. False when it is not that near.
    bool Dodge(const PlayView& view);
    // `crossing`: the way ahead crosses the beam's band.
    host::Vector2 Clear(const PlayView& view, host::Vector2 from, host::Vector2 heading, bool crossing);
    void Tap(host::Vector2 at);
    void Press(host::Vector2 at);
    void Move(host::Vector2 to);
    void Lift();
    void Pause(float minSeconds, float maxSeconds);
    static host::Vector2 ScreenDirection(const PlayView& view, host::Vector3 from, host::Vector3 worldDir);

    // The level's part of a view: the runner, the live view, the hazards, the bots, the monster.
    // `runSpeed`: the runner's speed as last seen, kept from look to look.
    static void SeeLevel(PlayView& view, float& runSpeed);

    host::Pcg32 _rng;
    std::string _screen;
    Doing _doing = Doing::Looking;
    float _wait = 0;    // s of real time before the next look
    float _held = 0;    // s the finger has been down in a tap
    float _holdFor = 0; // s a tap keeps the finger down
    float _replan = 0;  // s until the path is asked for again
    float _rethink = 0; // s until the spot may be chosen again for a threat
    float _waited = 0;  // s stood before the beam
    host::VirtualFinger _finger;
    host::Vector2 _anchor; // where the joystick drag began
    float _side = 0;       // the way it turns to round an edge: 1 left, -1 right, 0 none
    float _turn = 0;       // degrees: learned from the joystick, between finger and runner heading
    host::Vector3 _wanted; // the world heading the last drag asked for
    bool _judgeTurn = false;
    uint64_t _view = 0; // the live view the plan was made for
    Plan _plan;
    bool _planBeamLive = false;
    int _shotsLeft = 0;
    float _hunterWas = 0;        // the monster's distance at the last look
    bool _stillForAlbum = false; // a shot was taken: still until the album is shown
    std::vector<host::Vector3> _corners;
    size_t _corner = 0;
    int _taps = 0;
    int _laneTarget = -1;
    float _runSpeed = 5.5f; // units a second, as last seen
    // Found once a screen, not every look: the screen they were found for, the shot clock, the
    // lane's course and the water (which does not move).
    host::Ref<host::Component> _seenFor;
    host::Ref<ShotClock> _clock;
    host::Ref<LaneCourse> _course;
    std::vector<PlayView::Patch> _water;
    PlayView _seen; // reused look after look
};
