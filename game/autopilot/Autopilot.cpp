#include "autopilot/Autopilot.h"

#include "base/GameStateName.h"
#include "characters/DynamicJoystick.h"
#include "characters/HunterAnimationController.h"
#include "characters/InputManager.h"
#include "characters/Player.h"
#include "flow/GameManager.h"
#include "flow/GameOverState.h"
#include "flow/LoadoutState.h"
#include "flow/WinState.h"
#include "framework/CharacterController.h"
#include "hazards/Laser.h"
#include "hazards/Sea.h"
#include "host/core/GameObject.h"
#include "host/core/Scene.h"
#include "host/navigation/NavMeshAgent.h"
#include "host/navigation/NavigationSystem.h"
#include "host/physics/BoxCollider.h"
#include "host/render/Camera.h"
#include "host/render/Screen.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/RectTransform.h"
#include "host/ui/UiSystem.h"
#include "kit/Leaderboard.h"
#include "kit/LeaderboardLayout.h"
#include "lane/LaneCourse.h"
#include "lane/LaneOverState.h"
#include "lane/LaneStartState.h"
#include "level/LevelManager.h"
#include "level/PhotoAlbume.h"
#include "level/ShotClock.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

using QVEngine::Scripts::Managers::GameManager;
namespace Names = QVEngine::Scripts::Variables;
using host::Vector2;
using host::Vector3;

namespace {
// How a person plays, in seconds of real time and in parts of the screen.
constexpr float LookMin = 0.35f, LookMax = 0.8f;  // from a new screen to the first tap
constexpr float HoldMin = 0.06f, HoldMax = 0.14f; // a tap's finger down
constexpr float PathEvery = 0.5f;                 // s: the path is asked for again this often
constexpr float Rethink = 0.5f;                   // a threat moves the spot at most this often
constexpr float WaitLonger = 2.0f;                // s before a beam, then it thinks again

// World units. A runner is 0.4 wide each side of its centre; it runs about 5.5 a second.
constexpr float CornerReached = 0.5f;
constexpr float Arrived = 0.5f;       // from the spot: the finger lifts
constexpr float Drifted = 1.2f;       // from the spot: steer again
constexpr float Grid = 0.75f;         // between the spots tried in a view
constexpr float MinInside = 1.0f;     // from the view's outline: nearer is lost to a small push
constexpr float WellInside = 2.0f;    // from the outline: nearer costs a little
constexpr float WaterClear = 1.6f;    // a spot from the water's edge
constexpr float WaterEdge = 0.5f;     // on the way: the water probe falls in at 0.15
constexpr float BeamClear = 2.0f;     // a spot from the beam: runners push
constexpr float BeamBand = 0.75f;     // from the beam's middle: the runner touches it nearer than 0.5
constexpr float HoldBack = 0.8f;      // waiting this far before the band
constexpr float LookAhead = 6.0f;     // along the path, for the beam ahead
constexpr float BeamWait = 22.0f;     // the running a wait for the beam is worth
constexpr float BeamHope = 4.0f;      // s: a wait for the beam shorter than this may come too late
constexpr float BeamRisk = 2.0f;      // the running a crossing of a beam that is off is worth
constexpr float HunterReach = 2.5f;   // its touch reaches 1.4 from its centre
constexpr float HunterComfort = 9.0f; // a spot nearer the monster than this costs
constexpr float HunterWeight = 3.0f;  // the running each unit nearer than comfort is worth
constexpr float HunterOnWay = 30.0f;  // the running a way past the monster is worth
constexpr float Flee = 5.0f;          // the monster this near the runner or its spot: a new spot
constexpr float BotWay = 3.0f;        // the running a spot on a bot's way is worth
constexpr float BotWidth = 1.3f;      // a bot's way, each side of its line
constexpr float Taken = 1.1f;         // a bot standing this near a spot has it
constexpr float BotNear = 7.0f;       // a bot this near that will run through the spot moves it
constexpr float Late = 40.0f;         // the running a spot reached after the shot is worth
constexpr float Caught = 8.0f;        // the running a spot the monster reaches before the shot is worth
constexpr float Keep = 3.0f;          // the running staying on the spot it has is worth
constexpr float LastMoment = 1.0f;    // s before the shot: a runner in view keeps still
constexpr float HoldView = 2.5f;      // s before the shot: a runner in view does not walk out of it
constexpr float DodgeAt = 3.0f;       // the monster this near: step away (a bot's shove carries 1.3)
constexpr float DodgeStep = 2.0f;     // how far ahead a step away is judged
constexpr float DodgeRoom = 0.5f;     // a unit of room in the view against a unit from the monster
constexpr float HunterClose = 20.0f;  // the running a spot this near the monster now is worth
constexpr float Slack = 1.0f;         // spots this near the best cost are as good to a person
constexpr int MaxPaths = 32;          // paths asked for a pick

float Flat(Vector3 a, Vector3 b) {
    return Vector2::Distance({a.x, a.z}, {b.x, b.z});
}
Vector2 Ground(Vector3 v) {
    return {v.x, v.z};
}

// Distance from p to the segment ab, on the floor plane.
float ToSegment(Vector2 p, Vector2 a, Vector2 b) {
    const Vector2 ab = b - a;
    const float len2 = ab.SqrMagnitude();
    const float t = len2 > 1e-12f ? std::clamp(Vector2::Dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return Vector2::Distance(p, a + ab * t);
}

bool InTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    auto side = [](Vector2 o, Vector2 u, Vector2 v) {
        return (u.x - o.x) * (v.y - o.y) - (u.y - o.y) * (v.x - o.x);
    };
    const float d1 = side(p, a, b), d2 = side(p, b, c), d3 = side(p, c, a);
    const bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}

Vector2 Rotated(Vector2 v, float degrees) {
    const float r = degrees * 3.14159265f / 180.0f;
    const float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

float WrapDegrees(float a) {
    while (a > 180)
        a -= 360;
    while (a < -180)
        a += 360;
    return a;
}

bool Tappable(const host::Button* b) {
    return b && b->IsActiveAndEnabled() && b->IsInteractable();
}

// The won screen's way on: next level once the tally has ended, then the board's continue once it
// shows and the climb has ended. Until then the player watches (the album, the count-up, the climb).
host::Button* WonControl(const WinState& win) {
    if (host::Button* next = win.NextLevelButton.Get(); Tappable(next)) return next;
    const Quokka::Meta::Leaderboard* board = win.Board();
    if (!board || !board->IsShowing() || !board->IsInteractionCanvasVisible()) return nullptr;
    // The climb is watched to its end before going on.
    if (board->IsClimbing()) return nullptr;
    const host::Canvas* controls = board->InteractionCanvas();
    if (!controls) return nullptr;
    std::vector<host::Button*> buttons;
    controls->GetGameObject().GetComponentsInChildren<host::Button>(buttons);
    for (host::Button* b : buttons)
        if (Tappable(b)) return b;
    return nullptr;
}

// The centre of a control a finger can press now: shown, pressable, and not covered by another.
std::optional<Vector2> Reachable(const host::Button* button) {
    if (!Tappable(button)) return std::nullopt;
    const Vector2 at = Autopilot::CentreOf(*button);
    if (host::Scene* scene = host::Scene::Current())
        if (host::UiSystem* ui = scene->FindSystem<host::UiSystem>(); ui && ui->PressTarget(at) != button)
            return std::nullopt;
    return at;
}

std::vector<PlayView::Patch> WaterIn(const host::Scene& scene) {
    std::vector<PlayView::Patch> water;
    for (const Sea* sea : scene.FindObjectsOfType<Sea>())
        if (const auto* box = sea->GetComponent<host::BoxCollider>())
            water.push_back(PlayView::Patch::Of(*box));
    return water;
}

// The view surface laid on the floor; no points when its mesh is not a surface.
void SeeSurface(const host::MeshCollider& surface, PlayView::View& out) {
    out.id = (static_cast<uint64_t>(surface.SlotId()) << 32) | surface.Generation();
    out.points.clear();
    out.triangles.clear();
    const host::Mesh* mesh = surface.SharedMesh().get();
    if (!mesh || mesh->Vertices().size() < 3 || mesh->Triangles().size() < 3) return;
    const host::Transform& t = surface.GetTransform();
    for (const Vector3& v : mesh->Vertices())
        out.points.push_back(Ground(t.TransformPoint(v)));
    out.height = t.TransformPoint(mesh->Vertices()[0]).y;
    out.triangles = mesh->Triangles();
}

// What a way costs in running: its length, and more for water beside it and for the monster near
// it by the time the runner passes (it walks `hunterPace` of the runner's speed; `run` has been
// run before the way starts). And whether it crosses the beam.
struct Walk {
    float length = 0;
    float cost = 0; // in running: the length and what the risks are worth
    bool crossesBeam = false;
    bool hunterMet = false;
    bool waterMet = false;
};
Walk Judge(const std::vector<Vector3>& corners, const PlayView& around, float run = 0) {
    Walk w;
    for (size_t c = 1; c < corners.size(); ++c) {
        const Vector2 a = Ground(corners[c - 1]), b = Ground(corners[c]);
        const float length = Vector2::Distance(a, b);
        if (around.beam && around.beamPatch.Entry(a, b, BeamBand) >= 0) w.crossesBeam = true;
        const int steps = std::max(1, static_cast<int>(std::ceil(length / 0.5f)));
        for (int i = 0; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            const Vector2 p = a + (b - a) * t;
            const float s = run + w.length + length * t;
            if (around.hunter && !w.hunterMet &&
                Vector2::Distance(p, around.hunterAt) < HunterReach + around.hunterPace * s) {
                w.hunterMet = true;
                w.cost += HunterOnWay;
            }
            if (!w.waterMet)
                for (const PlayView::Patch& water : around.water)
                    if (water.Distance(p) < WaterEdge * 0.6f) {
                        w.waterMet = true;
                        w.cost += 2 * HunterOnWay;
                        break;
                    }
        }
        w.length += length;
    }
    w.cost += w.length;
    return w;
}

// The view's outline: the edges only one triangle has.
std::vector<std::pair<Vector2, Vector2>> OutlineOf(const PlayView::View& view) {
    const std::vector<Vector2>& points = view.points;
    const std::vector<int>& tris = view.triangles;
    std::vector<std::pair<int, int>> edges;
    for (size_t i = 0; i + 2 < tris.size(); i += 3)
        for (int k = 0; k < 3; ++k) {
            const int a = tris[i + static_cast<size_t>(k)], b = tris[i + static_cast<size_t>((k + 1) % 3)];
            edges.emplace_back(std::min(a, b), std::max(a, b));
        }
    std::sort(edges.begin(), edges.end());
    std::vector<std::pair<Vector2, Vector2>> outline;
    for (size_t i = 0; i < edges.size();) {
        size_t j = i;
        while (j < edges.size() && edges[j] == edges[i])
            ++j;
        if (j - i == 1)
            outline.emplace_back(points[static_cast<size_t>(edges[i].first)],
                                 points[static_cast<size_t>(edges[i].second)]);
        i = j;
    }
    return outline;
}

bool InSurface(const PlayView::View& view, Vector2 p) {
    const std::vector<Vector2>& points = view.points;
    const std::vector<int>& tris = view.triangles;
    for (size_t i = 0; i + 2 < tris.size(); i += 3)
        if (InTriangle(p, points[static_cast<size_t>(tris[i])], points[static_cast<size_t>(tris[i + 1])],
                       points[static_cast<size_t>(tris[i + 2])]))
            return true;
    return false;
}

// How far inside the view p is: negative outside it.
float Inside(const PlayView::View& view, const std::vector<std::pair<Vector2, Vector2>>& outline, Vector2 p) {
    float margin = std::numeric_limits<float>::max();
    for (const auto& [a, b] : outline)
        margin = std::min(margin, ToSegment(p, a, b));
    return InSurface(view, p) ? margin : -margin;
}

// A point on the nav mesh right under p, or none (under a wall, off the floor).
bool OnMesh(host::NavigationSystem* nav, Vector2 p, float y, Vector3& onMesh) {
    if (!nav) {
        onMesh = {p.x, y, p.y};
        return true;
    }
    return nav->SamplePosition({p.x, y, p.y}, 2.0f, onMesh) && Vector2::Distance(Ground(onMesh), p) < 0.2f;
}
} // namespace

PlayView::Patch PlayView::Patch::Of(const host::BoxCollider& box) {
    const host::Transform& t = box.GetTransform();
    const Vector3 c = t.TransformPoint(box.Center());
    const Vector3 half = Vector3::Scale(box.Size(), Vector3::Abs(t.LossyScale())) * 0.5f;
    const Vector3 x = t.Rotation() * Vector3::right(), z = t.Rotation() * Vector3::forward();
    Patch p;
    p.centre = Ground(c);
    if (Vector2{x.x, x.z}.SqrMagnitude() > 1e-6f) p.axisX = Vector2{x.x, x.z}.Normalized();
    if (Vector2{z.x, z.z}.SqrMagnitude() > 1e-6f) p.axisZ = Vector2{z.x, z.z}.Normalized();
    p.half = {half.x, half.z};
    return p;
}

float PlayView::Patch::Distance(Vector2 p) const {
    const Vector2 d = p - centre;
    const float dx = std::max(0.0f, std::fabs(Vector2::Dot(d, axisX)) - half.x);
    const float dz = std::max(0.0f, std::fabs(Vector2::Dot(d, axisZ)) - half.y);
    return std::sqrt(dx * dx + dz * dz);
}

float PlayView::Patch::Entry(Vector2 a, Vector2 b, float margin) const {
    // The segment clipped against the patch grown by the margin, in the patch's own axes.
    const Vector2 la{Vector2::Dot(a - centre, axisX), Vector2::Dot(a - centre, axisZ)};
    const Vector2 lb{Vector2::Dot(b - centre, axisX), Vector2::Dot(b - centre, axisZ)};
    float t0 = 0, t1 = 1;
    for (int axis = 0; axis < 2; ++axis) {
        const float from = axis == 0 ? la.x : la.y, to = axis == 0 ? lb.x : lb.y;
        const float reach = (axis == 0 ? half.x : half.y) + margin;
        const float d = to - from;
        if (std::fabs(d) < 1e-9f) {
            if (std::fabs(from) > reach) return -1;
            continue;
        }
        float enter = (-reach - from) / d, leave = (reach - from) / d;
        if (enter > leave) std::swap(enter, leave);
        t0 = std::max(t0, enter);
        t1 = std::min(t1, leave);
        if (t0 > t1) return -1;
    }
    return t0;
}
Autopilot::Autopilot(uint64_t seed) : _rng(seed, 0x5eed0a17u) {}

Autopilot::~Autopilot() {
    if (_finger.IsDown()) Lift();
}

void Autopilot::Act(float dt) {
    GameManager* gm = GameManager::Existing();
    const GameManager::GameState* state = gm ? gm->CurrentState.Get() : nullptr;
    if (!state) return;
    const std::string& screen = state->GetName();
    if (screen != _screen) {
        // A new screen: whatever the finger was doing is over; look at it first.
        _screen = screen;
        if (_finger.IsDown()) Lift();
        _doing = Doing::Looking;
        _view = 0;
        _stillForAlbum = false;
        Pause(LookMin, LookMax);
    }
    if (_doing == Doing::Tapping) {
        _held += dt;
        if (_held >= _holdFor) {
            Lift();
            _doing = Doing::Looking;
            // The screen answers the tap before the next look; in play the thumb goes straight
            // back to the joystick, the monster does not wait.
            if (screen == Names::GameStateName::GameInProgress)
                Pause(0.05f, 0.12f);
            else
                Pause(LookMin, LookMax);
        }
        return;
    }
    _replan -= dt;
    _rethink -= dt;
    if (_doing == Doing::Waiting) _waited += dt;
    if (_wait > 0) {
        _wait -= dt;
        return;
    }
    See(_seen);
    if (screen == Names::GameStateName::GameInProgress)
        InPlay(_seen);
    else if (_seen.control)
        Tap(*_seen.control);
    else
        Pause(0.2f, 0.3f); // nothing to tap yet
}

void Autopilot::See(PlayView& view) {
    GameManager* gm = GameManager::Existing();
    GameManager::GameState* state = gm ? gm->CurrentState.Get() : nullptr;
    host::Scene* scene = host::Scene::Current();
    if (state != _seenFor.Get()) {
        // A screen of its own: what does not change within it is found once.
        _seenFor = state;
        _clock = scene ? scene->FindFirstObjectOfType<ShotClock>() : nullptr;
        _course = scene ? scene->FindFirstObjectOfType<LaneCourse>() : nullptr;
        if (scene) _water = WaterIn(*scene);
    }
    view.screen = state ? state->GetName() : std::string();
    view.screenSize = {static_cast<float>(host::Screen::Width()), static_cast<float>(host::Screen::Height())};
    view.eye = host::Camera::Main();
    const bool inPlay = state && view.screen == Names::GameStateName::GameInProgress;
    view.control.reset();
    if (state && !inPlay) view.control = Reachable(ControlFor(view.screen, state->GetGameObject()));

    const ShotClock* clock = _clock.Get();
    view.clock = clock != nullptr;
    view.shotsLeft = clock ? clock->CurrentPhotoCount() : 0;
    view.secondsLeft = clock ? clock->CurrentTime() : std::numeric_limits<float>::max();
    view.photoWaiting = clock && clock->IsPhotoWaiting();
    view.albumClose.reset();
    if (view.photoWaiting) {
        // The album carries one control: closing it goes on with the level.
        const PhotoAlbume* album = clock->Album();
        view.albumClose =
            Reachable(album ? album->GetGameObject().GetComponentInChildren<host::Button>() : nullptr);
    }

    view.lane = {};
    if (const LaneCourse* course = _course.Get()) {
        view.lane.course = course;
        const auto* runner = course->Controller.Get();
        const auto* input = QVEngine::Scripts::Managers::InputManager::Existing();
        view.lane.running = runner && runner->IsActiveAndEnabled() && input && !course->LaneX.empty();
        if (view.lane.running) {
            view.lane.at = runner->GetTransform().Position();
            view.lane.forwardSpeed = runner->ForwardSpeed;
            view.lane.movement = runner->CurrentMovement();
            view.lane.sensitivityX = input->SensitivityX;
        }
    }
    view.water = _water;
    SeeLevel(view, _runSpeed);
    // The floor's paths are asked for when a view is live in the arena: the navigation is built
    // for it then, if nothing has yet.
    view.nav = scene && inPlay && !view.lane.course && view.live.id
                   ? &scene->GetSystem<host::NavigationSystem>()
                   : nullptr;
}

host::Button* Autopilot::ControlFor(const std::string& screen, host::GameObject& screenObject) {
    // The control each screen names for going on.
    host::Button* named = nullptr;
    if (const auto* loadout = screenObject.GetComponent<LoadoutState>())
        named = loadout->StartButton.Get();
    else if (const auto* over = screenObject.GetComponent<GameOverState>())
        named = over->RestartButton.Get();
    else if (const auto* laneStart = screenObject.GetComponent<LaneStartState>())
        named = laneStart->StartButton.Get();
    else if (const auto* laneOver = screenObject.GetComponent<LaneOverState>())
        named = laneOver->RestartButton.Get();
    else if (const auto* win = screenObject.GetComponent<WinState>())
        return WonControl(*win);
    if (Tappable(named)) return named;
    // Shown but not pressable yet: the screen is still getting ready; wait for it.
    if (named && named->IsActiveAndEnabled()) return nullptr;
    // The start screen's other controls are settings, not a way on.
    if (screen == Names::GameStateName::Loadout) return nullptr;
    // Whatever else a screen shows on the way (the controls later screens add), in the order drawn.
    std::vector<host::Button*> buttons;
    screenObject.GetComponentsInChildren<host::Button>(buttons);
    for (host::Button* b : buttons)
        if (Tappable(b)) return b;
    return nullptr;
}

Vector2 Autopilot::CentreOf(const host::Button& button) {
    const host::RectTransform* rect = button.GetGameObject().GetComponent<host::RectTransform>();
    if (!rect) return {};
    const auto corners = rect->GetWorldCorners();
    const Vector3 mid = (corners[0] + corners[2]) * 0.5f;
    return {mid.x, mid.y};
}

void Autopilot::Tap(Vector2 at) {
    Press(at);
    _doing = Doing::Tapping;
    _held = 0;
    _holdFor = _rng.Range(HoldMin, HoldMax);
    ++_taps;
}

void Autopilot::InPlay(const PlayView& view) {
    if (view.lane.course) {
        SteerLane(view);
        return;
    }
    if (view.clock && view.photoWaiting) {
        _stillForAlbum = false;
        if (_finger.IsDown()) {
            Lift();
            Pause(LookMin, LookMax);
            return;
        }
        if (view.albumClose)
            Tap(*view.albumClose);
        else
            Pause(0.2f, 0.3f);
        return;
    }
    if (!view.runner) {
        if (_finger.IsDown()) Lift();
        return;
    }
    Steer(view);
}

void Autopilot::SeeLevel(PlayView& out, float& runSpeed) {
    out.runner = out.alive = out.joystick = false;
    out.live.id = 0;
    out.beam = out.beamLive = out.hunter = false;
    out.bots.clear();
    out.runSpeed = runSpeed;
    const LevelManager* level = LevelManager::Existing();
    if (!level) return;
    const Player* me = level->Player.Get();
    if (me) {
        out.runner = me->IsActiveAndEnabled();
        out.at = me->GetTransform().Position();
        out.alive = me->IsAlive;
        if (const DynamicJoystick* joystick = me->Joystick()) {
            out.joystick = true;
            out.joystickMove = joystick->MoveVector;
        }
        // The runner's speed is a factor of the frame's duration: a frame of 1/60 s.
        if (me->MoveSpeed() > 6) runSpeed = me->MoveSpeed() / 60.0f;
        out.runSpeed = runSpeed;
    }
    if (const host::MeshCollider* surface = level->ActiveFovMeshCollider.Get();
        surface && surface->IsActiveAndEnabled())
        SeeSurface(*surface, out.live);
    if (const Laser* laser = level->Laser.Get()) {
        const host::GameObject* beam = laser->Beam();
        const auto* kill = beam ? beam->GetComponent<host::BoxCollider>() : nullptr;
        if (kill) {
            out.beam = true;
            out.beamPatch = PlayView::Patch::Of(*kill);
            out.beamLive = laser->IsOn() || laser->IsPressed();
            // A runner at the button is about to sink it.
            if (const auto* button = laser->GetComponent<host::BoxCollider>(); button && !out.beamLive) {
                const PlayView::Patch area = PlayView::Patch::Of(*button);
                for (const auto& ref : level->Players) {
                    const Player* p = ref.Get();
                    if (p && p != me && p->GetGameObject().ActiveInHierarchy() &&
                        area.Distance(Ground(p->GetTransform().Position())) < 0.8f)
                        out.beamLive = true;
                }
            }
        }
    }
    for (const auto& ref : level->Players) {
        const Player* p = ref.Get();
        const host::NavMeshAgent* agent = p ? p->NavigationAgent.Get() : nullptr;
        if (!agent || p == me || !p->GetGameObject().ActiveInHierarchy()) continue;
        const Vector3 v = agent->Velocity();
        const Vector2 at = Ground(p->GetTransform().Position());
        out.bots.push_back({at, {v.x, v.z}, agent->HasPath() ? Ground(agent->Destination()) : at});
    }
    if (const HunterAnimationController* hunter = level->HunterAnimationController.Get();
        hunter && hunter->GetGameObject().ActiveInHierarchy()) {
        out.hunter = true;
        out.hunterAt = Ground(hunter->GetTransform().Position());
        const host::NavMeshAgent* agent = hunter->Agent();
        const float run = out.runSpeed;
        const float walk = agent ? agent->Speed() : HunterAnimationController::Speed;
        out.hunterPace = std::max(walk, HunterAnimationController::Speed) / run;
    }
}

bool Autopilot::PickSpot(const host::MeshCollider& view, Vector3 from, Vector3& spot, host::Pcg32* rng) {
    PlayView seen;
    float runSpeed = seen.runSpeed;
    SeeLevel(seen, runSpeed);
    host::Scene* scene = host::Scene::Current();
    if (scene) seen.water = WaterIn(*scene);
    seen.nav = scene ? &scene->GetSystem<host::NavigationSystem>() : nullptr;
    SeeSurface(view, seen.live);
    seen.at = from;
    seen.secondsLeft = std::numeric_limits<float>::max();
    Plan plan;
    if (!Choose(seen, plan, rng, nullptr)) return false;
    spot = plan.spot;
    return true;
}

bool Autopilot::Choose(const PlayView& around, Plan& plan, host::Pcg32* rng, const Vector3* keep) {
    const std::vector<Vector2>& points = around.live.points;
    const std::vector<int>& tris = around.live.triangles;
    if (points.size() < 3 || tris.size() < 3) return false;
    const float height = around.live.height;
    const Vector3 from = around.at;
    const float secondsLeft = around.secondsLeft;
    const std::vector<std::pair<Vector2, Vector2>> outline = OutlineOf(around.live);
    Vector2 lo = points[0], hi = points[0];
    for (const Vector2& p : points) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }

    // Every grid point well inside the view and clear of the hazards, cheapest-looking first: the
    // straight line is the shortest a path can be.
    struct Candidate {
        Vector2 at;
        float fixed; // what the spot costs wherever the runner comes from
        float bound; // the least it can cost in all
    };
    std::vector<Candidate> candidates;
    const Vector2 start = Ground(from);
    for (float z = lo.y + Grid / 2; z < hi.y; z += Grid)
        for (float x = lo.x + Grid / 2; x < hi.x; x += Grid) {
            const Vector2 p{x, z};
            const float margin = Inside(around.live, outline, p);
            if (margin < MinInside) continue;
            bool wet = false;
            for (const PlayView::Patch& water : around.water)
                wet = wet || water.Distance(p) < WaterClear;
            if (wet || (around.beam && around.beamPatch.Distance(p) < BeamClear)) continue;
            float fixed = 4.0f * std::max(0.0f, WellInside - margin);
            if (around.hunter) {
                const float near = Vector2::Distance(p, around.hunterAt);
                fixed += HunterWeight * std::max(0.0f, HunterComfort - near);
                // So near that it would have to be dodged at once, and a shove puts it in reach.
                if (near < DodgeAt + 1.0f) fixed += HunterClose;
                // Where the monster gets to before the shot (and the freeze), it will have to be left.
                const float walk = around.hunterPace * around.runSpeed;
                if (near - HunterReach < walk * (std::min(secondsLeft, 8.0f) + ShotClock::FreezeDelay))
                    fixed += Caught;
            }
            // Bots run through whoever stands on their way, and crowd where they stop.
            for (const PlayView::Bot& bot : around.bots)
                if (ToSegment(p, bot.at, bot.to) < BotWidth) fixed += BotWay;
            // A spot a bot stands on is taken.
            for (const PlayView::Bot& bot : around.bots)
                if (bot.velocity.SqrMagnitude() < 0.25f && Vector2::Distance(p, bot.at) < Taken)
                    fixed += 3 * BotWay;
            candidates.push_back({p, fixed, Vector2::Distance(start, p) + fixed});
        }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.bound < b.bound; });

    host::NavigationSystem* nav = around.nav;
    struct Choice {
        Plan plan;
        float cost;
        float fixed;
        bool barred; // by the monster or water on the way
    };
    std::vector<Choice> choices;
    float best = std::numeric_limits<float>::max();
    std::vector<Vector3> corners;
    int asked = 0;
    for (const Candidate& c : candidates) {
        if (c.bound > best + Slack || asked >= MaxPaths) break;
        Vector3 onMesh;
        if (!OnMesh(nav, c.at, from.y, onMesh)) continue;
        if (nav) {
            ++asked;
            if (!nav->FindPath(from, onMesh, corners)) continue;
        } else {
            onMesh.y = height;
            corners = {from, onMesh};
        }
        const Walk w = Judge(corners, around);
        Choice choice{{onMesh, false, {}, {}}, w.cost + c.fixed, c.fixed, w.hunterMet || w.waterMet};
        if (w.crossesBeam) choice.cost += around.beamLive ? BeamWait : BeamRisk;
        // Whoever holds the beam on may hold it past the shot.
        if (w.crossesBeam && around.beamLive && w.length > (secondsLeft - BeamHope) * around.runSpeed)
            choice.cost += Late;
        if (w.length > (secondsLeft - 0.4f) * around.runSpeed) choice.cost += Late;
        if (keep && Flat(*keep, onMesh) < Grid) choice.cost -= Keep;
        best = std::min(best, choice.cost);
        choices.push_back(choice);
    }
    if (choices.empty()) return false;
    std::stable_sort(choices.begin(), choices.end(),
                     [](const Choice& a, const Choice& b) { return a.cost < b.cost; });

    // Ways round what bars the best ways: past either end of a live beam along its line, past the
    // corners of water, or through points about the monster. Tried for the best few spots.
    const bool barred = choices[0].barred || (around.beamLive && choices[0].cost >= BeamWait);
    if (nav && barred) {
        std::vector<Vector2> turns;
        if (around.beamLive)
            for (float side : {-1.0f, 1.0f})
                for (float off = around.beamPatch.half.x + 1.2f; off < 40.0f; off += 1.5f)
                    turns.push_back(around.beamPatch.centre + around.beamPatch.axisX * (side * off));
        for (const PlayView::Patch& water : around.water)
            for (float sx : {-1.0f, 1.0f})
                for (float sz : {-1.0f, 1.0f})
                    turns.push_back(water.centre + water.axisX * (sx * (water.half.x + 1.0f)) +
                                    water.axisZ * (sz * (water.half.y + 1.0f)));
        if (around.hunter)
            for (float radius : {4.5f, 8.0f, 12.0f, 17.0f})
                for (int k = 0; k < 12; ++k) {
                    const float r = static_cast<float>(k) * 3.14159265f / 6.0f;
                    turns.push_back(around.hunterAt + Vector2{std::cos(r), std::sin(r)} * radius);
                }
        struct Leg {
            Vector3 at;
            Walk walk;
        };
        std::vector<Leg> legs;
        for (const Vector2& place : turns) {
            Vector3 turn;
            if (!OnMesh(nav, place, from.y, turn) || !nav->FindPath(from, turn, corners)) continue;
            const Walk w = Judge(corners, around);
            if (w.crossesBeam && around.beamLive) continue;
            if (w.cost < choices[0].cost) legs.push_back({turn, w});
        }
        const size_t tried = std::min<size_t>(choices.size(), 4);
        for (size_t i = 0; i < tried; ++i) {
            Choice& choice = choices[i];
            for (const Leg& leg : legs) {
                if (!nav->FindPath(leg.at, choice.plan.spot, corners)) continue;
                const Walk rest = Judge(corners, around, leg.walk.length);
                if (rest.crossesBeam && around.beamLive) continue;
                float cost = leg.walk.cost + rest.cost + (rest.crossesBeam ? BeamRisk : 0) +
                             (leg.walk.crossesBeam ? BeamRisk : 0) + choice.fixed;
                if (leg.walk.length + rest.length > (secondsLeft - 0.4f) * around.runSpeed) cost += Late;
                if (cost < choice.cost) {
                    choice.cost = cost;
                    choice.plan.round = true;
                    choice.plan.via = leg.at;
                    choice.plan.after = corners;
                }
            }
        }
        std::stable_sort(choices.begin(), choices.end(),
                         [](const Choice& a, const Choice& b) { return a.cost < b.cost; });
    }
    // Not always the very best: among the spots nearly as good, a person picks one.
    size_t near = 1;
    while (near < choices.size() && near < 3 && choices[near].cost < choices[0].cost + Slack)
        ++near;
    const size_t pick = rng ? static_cast<size_t>(rng->Range(0, static_cast<int>(near))) : 0;
    plan = choices[pick].plan;
    return true;
}

bool Autopilot::Replan(const PlayView& view, bool freshLook) {
    Plan plan;
    // A new view is a fresh choice; a threat's is the best spot, so that it does not wander.
    if (!Choose(view, plan, freshLook ? &_rng : nullptr, freshLook ? nullptr : &_plan.spot)) return false;
    _plan = plan;
    _planBeamLive = view.beamLive;
    _corners.clear();
    _replan = 0;
    if (_doing == Doing::Standing || _doing == Doing::Waiting) _doing = Doing::Steering;
    return true;
}

void Autopilot::Steer(const PlayView& view) {
    const float secondsLeft = view.secondsLeft;
    // From a shot to the freeze the runners go on and are judged where they then stand: it keeps
    // still, back towards its spot when shoved out of the view, out of the monster's way.
    if (view.clock) {
        if (view.shotsLeft < _shotsLeft) _stillForAlbum = true;
        _shotsLeft = view.shotsLeft;
    }
    if (_stillForAlbum) {
        if (Dodge(view)) return;
        // Only out of the view: in it, a walk back to the spot may lead out of it.
        const bool shoved = view.live.id && view.live.id == _view && !view.alive;
        if (shoved)
            Drive(view, _plan.spot);
        else if (_finger.IsDown())
            Lift();
        return;
    }
    if (!view.live.id) {
        // No live view: stand still until a camera comes on.
        if (_finger.IsDown()) Lift();
        _doing = Doing::Looking;
        return;
    }
    const Vector3 at = view.at;
    const Vector2 here = Ground(at);
    if (view.live.id == _view && Dodge(view)) return;
    if (view.live.id != _view) {
        // A new camera: its view is where to go.
        _view = view.live.id;
        _doing = Doing::Steering;
        if (!Replan(view, true)) {
            _view = 0;
            Pause(0.3f, 0.5f);
            return;
        }
        Pause(0.15f, 0.35f); // the time it takes to see where the camera looks
        return;
    }

    // In view as the shot comes, it keeps still: only the monster's touch before the freeze moves it.
    const bool touchSoon =
        view.hunter && Vector2::Distance(here, view.hunterAt) - HunterReach <
                           HunterAnimationController::Speed * (secondsLeft + ShotClock::FreezeDelay);
    if (secondsLeft < LastMoment && view.alive && !touchSoon) {
        if (_finger.IsDown()) Lift();
        if (_doing == Doing::Steering) _doing = Doing::Standing;
        return;
    }

    // What moves the spot: the monster coming near, a bot taking it, the beam switching, a long
    // wait before it.
    bool hunted = false;
    if (view.hunter) {
        const float near = std::min(Vector2::Distance(here, view.hunterAt),
                                    Vector2::Distance(Ground(_plan.spot), view.hunterAt));
        // Near, or nearing and there before the shot: better gone early than late.
        const float walk = view.hunterPace * view.runSpeed;
        hunted = near < Flee || (near < _hunterWas - 0.01f && near < 12.0f &&
                                 near - HunterReach < walk * (secondsLeft + ShotClock::FreezeDelay + 0.5f));
        _hunterWas = near;
    }
    // A bot stands on the spot, or comes through it soon.
    bool taken = false;
    const Vector2 spot = Ground(_plan.spot);
    for (const PlayView::Bot& bot : view.bots) {
        const bool still = bot.velocity.SqrMagnitude() < 0.25f;
        if (still && Vector2::Distance(bot.at, spot) < Taken && Flat(at, _plan.spot) > Arrived) taken = true;
        if (!still && Vector2::Distance(bot.at, spot) < BotNear && ToSegment(spot, bot.at, bot.to) < BotWidth)
            taken = true;
    }
    const bool beamChanged = view.beamLive != _planBeamLive;
    const bool waitedLong = _doing == Doing::Waiting && _waited > WaitLonger;
    if ((hunted || taken || beamChanged || waitedLong) && _rethink <= 0) {
        _rethink = Rethink;
        if (waitedLong) _waited = 0;
        Replan(view, false);
    }

    if (_doing == Doing::Standing) {
        if (_finger.IsDown()) Lift();
        if (Flat(at, _plan.spot) < Drifted) return;
        _doing = Doing::Steering; // pushed off the spot
        _replan = 0;
    }
    if (_doing == Doing::Waiting) {
        if (_finger.IsDown()) Lift();
        if (view.beamLive) return;
        _doing = Doing::Steering;
        _replan = 0;
    }
    if (_doing != Doing::Steering) return;

    if (_plan.round && Flat(at, _plan.via) < 1.0f) {
        _plan.round = false; // round the end of the beam: on to the spot
        _replan = 0;
    }
    const Vector3 target = _plan.round ? _plan.via : _plan.spot;
    if (!_plan.round && Flat(at, _plan.spot) < Arrived) {
        if (_finger.IsDown()) Lift();
        _doing = Doing::Standing;
        return;
    }
    if (_replan <= 0 || _corners.empty()) {
        host::NavigationSystem* nav = view.nav;
        _replan = PathEvery;
        if (!nav || !nav->FindPath(at, target, _corners)) _corners = {at, target};
        // Past the turning point the shortest way may lead back through the beam: the way that
        // was planned from there does not.
        if (!_plan.round && !_plan.after.empty() && view.beamLive && Judge(_corners, view).crossesBeam) {
            _corners = _plan.after;
            _corners.front() = at;
        }
        _corner = 1;
    }
    while (_corner + 1 < _corners.size() && Flat(at, _corners[_corner]) < CornerReached)
        ++_corner;
    Vector3 next = _corners[std::min(_corner, _corners.size() - 1)];

    // In view as the shot nears, it does not walk out of the view for a better spot.
    if (view.alive && secondsLeft < HoldView) {
        const Vector2 way = Ground(next) - here;
        const auto outline = OutlineOf(view.live);
        const float inside = Inside(view.live, outline, here);
        if (way.SqrMagnitude() > 1e-6f && inside > 0.3f &&
            Inside(view.live, outline, here + way.Normalized() * 0.8f) < 0.3f) {
            if (_finger.IsDown()) Lift();
            return;
        }
        // Nor across the beam's band, that may come on again: where it stands will do.
        if (inside >= MinInside && view.beam && view.beamPatch.Entry(here, Ground(next), BeamBand) >= 0) {
            if (_finger.IsDown()) Lift();
            _plan.spot = at;
            _plan.round = false;
            _doing = Doing::Standing;
            return;
        }
    }

    // A beam that is on or about to come on: stop short of it and wait, unless already crossing.
    if (view.beam && view.beamLive && view.beamPatch.Distance(here) > BeamBand) {
        float run = 0;
        Vector2 a = here;
        for (size_t c = _corner; c < _corners.size() && run < LookAhead; ++c) {
            const Vector2 b = Ground(_corners[c]);
            const float length = Vector2::Distance(a, b);
            const float entry = view.beamPatch.Entry(a, b, BeamBand);
            if (entry >= 0) {
                const float stop = run + entry * length - HoldBack;
                if (stop < 0.3f) {
                    if (_finger.IsDown()) Lift();
                    _doing = Doing::Waiting;
                    _waited = 0;
                    return;
                }
                if (stop < run + length * entry) {
                    // Head for the waiting place on this stretch (or the last one).
                    const float back = std::max(0.0f, stop - run);
                    const Vector2 hold = length > 1e-4f ? a + (b - a) * (back / length) : a;
                    if (c == _corner || back > 0) next = {hold.x, at.y, hold.y};
                }
                break;
            }
            run += length;
            a = b;
        }
    }
    Drive(view, next);
}

bool Autopilot::Dodge(const PlayView& view) {
    if (!view.hunter) return false;
    const Vector2 here = Ground(view.at);
    const float near = Vector2::Distance(here, view.hunterAt);
    if (near >= DodgeAt) return false;
    // Away from it along the floor, by the way that keeps the runner in the view (above all as the
    // shot nears), clear of water and a live beam.
    const auto outline = OutlineOf(view.live);
    const bool inView = view.live.id && view.alive;
    const bool shotNear = view.secondsLeft < HoldView || _stillForAlbum;
    float best = -std::numeric_limits<float>::max();
    Vector2 away;
    for (int k = 0; k < 16; ++k) {
        const float r = static_cast<float>(k) * 3.14159265f / 8.0f;
        const Vector2 dir{std::cos(r), std::sin(r)};
        const Vector2 p = here + dir * DodgeStep;
        Vector3 onMesh;
        if (!OnMesh(view.nav, p, view.at.y, onMesh)) continue;
        bool wet = false;
        for (const PlayView::Patch& water : view.water)
            wet = wet || water.Distance(p) < WaterEdge;
        if (wet || (view.beam && view.beamLive && view.beamPatch.Distance(p) < BeamBand)) continue;
        float score = Vector2::Distance(p, view.hunterAt);
        if (inView) {
            // Towards open floor in the view, not into its corners where the monster pins it.
            const float inside = Inside(view.live, outline, p);
            if (inside < 0.5f) score -= shotNear ? 10.0f : 4.0f;
            score += DodgeRoom * std::clamp(inside, 0.0f, WellInside + 1.0f);
        }
        if (score > best) {
            best = score;
            away = p;
        }
    }
    if (best == -std::numeric_limits<float>::max()) return false;
    _doing = Doing::Steering;
    _replan = 0;
    _corners.clear();
    Drive(view, {away.x, view.at.y, away.y});
    return true;
}

Vector2 Autopilot::Clear(const PlayView& view, Vector2 from, Vector2 heading, bool crossing) {
    // A step that brings the runner nearer to a hazard than it may come is not taken: the nearest
    // turn of it that is clear is. Moving away from one is always clear.
    auto safe = [&](Vector2 d) {
        for (float ahead : {0.4f, 0.8f, 1.2f}) {
            const Vector2 p = from + d * ahead;
            for (const PlayView::Patch& water : view.water)
                if (water.Distance(p) < WaterEdge && water.Distance(p) < water.Distance(from)) return false;
            // The band is crossed only where the way crosses it, and then only while the beam is off.
            if (view.beam && (view.beamLive || !crossing) && view.beamPatch.Distance(p) < BeamBand &&
                view.beamPatch.Distance(p) < view.beamPatch.Distance(from))
                return false;
            if (view.hunter) {
                const float near = Vector2::Distance(p, view.hunterAt);
                if (near < HunterReach && near < Vector2::Distance(from, view.hunterAt)) return false;
            }
            // A bot standing still is a post: the runner cannot push it.
            for (const PlayView::Bot& bot : view.bots)
                if (bot.velocity.SqrMagnitude() < 0.25f && Vector2::Distance(p, bot.at) < 0.9f &&
                    Vector2::Distance(p, bot.at) < Vector2::Distance(from, bot.at))
                    return false;
        }
        return true;
    };
    if (safe(heading)) {
        _side = 0;
        return heading;
    }
    // Round an edge on one side until it is passed: turning either way by turns goes nowhere.
    const float first = _side != 0 ? _side : 1.0f;
    for (float side : {first, -first})
        for (float turn = 20; turn <= 160; turn += 20) {
            const Vector2 d = Rotated(heading, side * turn);
            if (safe(d)) {
                _side = side;
                return d;
            }
        }
    return heading;
}

void Autopilot::Drive(const PlayView& view, Vector3 towards) {
    const Vector3 at = view.at;
    Vector2 flat{towards.x - at.x, towards.z - at.z};
    if (flat.SqrMagnitude() < 1e-6f) return;
    const bool crossing = view.beam && view.beamPatch.Entry(Ground(at), Ground(towards), BeamBand) >= 0;
    flat = Clear(view, Ground(at), flat.Normalized(), crossing);
    const Vector3 heading{flat.x, 0, flat.y};

    // The joystick says where the runner went for the last drag: learn how the finger maps.
    if (_finger.IsDown() && _judgeTurn && view.joystick && view.joystickMove.SqrMagnitude() > 0.5f) {
        const float error =
            Vector2::SignedAngle({view.joystickMove.x, view.joystickMove.z}, {_wanted.x, _wanted.z});
        _turn = WrapDegrees(_turn + error);
    }
    const Vector2 along = Rotated(ScreenDirection(view, at, heading), _turn);
    const float reach = 0.06f * std::min(view.screenSize.x, view.screenSize.y);
    if (!_finger.IsDown()) {
        // A fresh touch on the lower screen, where the thumb rests, away from the controls.
        const float w = view.screenSize.x;
        const float h = view.screenSize.y;
        _anchor = {w * _rng.Range(0.35f, 0.65f), h * _rng.Range(0.14f, 0.28f)};
        Press(_anchor);
        _judgeTurn = false; // the joystick reads the drag from the next frame on
        return;
    }
    Move(_anchor + along * reach);
    _wanted = heading;
    _judgeTurn = true;
}

void Autopilot::SteerLane(const PlayView& view) {
    if (!view.lane.running) {
        if (_finger.IsDown()) Lift();
        return;
    }
    const LaneCourse& course = *view.lane.course;
    const Vector3 at = view.lane.at;
    const int lanes = static_cast<int>(course.LaneX.size());
    const int here = course.LaneAt(at.x);
    // What a player sees coming: holes in the next stretch, and the coins further on.
    const float look = std::max(7.0f, view.lane.forwardSpeed * 0.9f);
    auto cost = [&](int lane) {
        float c = 1.5f * static_cast<float>(std::abs(lane - here));
        if (course.GapIn(lane, at.z - 0.5f, at.z + look)) c += 1000;
        // Lanes crossed on the way must not open right under the runner.
        for (int l = std::min(lane, here); l <= std::max(lane, here); ++l)
            if (l != lane && course.GapIn(l, at.z - 0.5f, at.z + 3.5f)) c += 500;
        for (const auto& coin : course.Coins) {
            const host::GameObject* go = coin.Get();
            if (!go || !go->ActiveInHierarchy()) continue;
            const Vector3 p = go->GetTransform().Position();
            if (p.z > at.z && p.z < at.z + 18 && course.LaneAt(p.x) == lane) c -= 1.0f;
        }
        return c;
    };
    if (_laneTarget < 0 || _laneTarget >= lanes) _laneTarget = here;
    int best = _laneTarget;
    for (int l = 0; l < lanes; ++l)
        if (cost(l) < cost(best) - 0.5f) best = l; // a little better is not worth a swerve
    _laneTarget = best;

    const float off = course.LaneX[static_cast<size_t>(_laneTarget)] - at.x;
    const float want = std::clamp(off * 0.7f, -1.0f, 1.0f);
    const float touch = std::clamp(want + (want - view.lane.movement) * 1.5f, -1.0f, 1.0f);
    const float w = view.screenSize.x;
    const float h = view.screenSize.y;
    if (!_finger.IsDown()) {
        if (std::fabs(touch) < 0.05f) return;
        Press({w * _rng.Range(0.4f, 0.6f), h * _rng.Range(0.2f, 0.35f)});
        return;
    }
    if (std::fabs(touch) < 0.05f) return; // the thumb rests
    const Vector2 next = _finger.Position() + Vector2{touch * view.lane.sensitivityX, 0};
    if (next.x < w * 0.08f || next.x > w * 0.92f) {
        Lift(); // out of room: the thumb comes back to swipe again
        return;
    }
    Move(next);
}

Vector2 Autopilot::ScreenDirection(const PlayView& view, Vector3 from, Vector3 worldDir) {
    // As a person sees it: the way the runner should go, on the main camera's picture.
    if (const host::Camera* eye = view.eye) {
        const Vector3 a = eye->WorldToScreenPoint(from);
        const Vector3 b = eye->WorldToScreenPoint(from + worldDir);
        const Vector2 d{b.x - a.x, b.y - a.y};
        if (a.z > 0 && b.z > 0 && d.SqrMagnitude() > 1e-6f) return d.Normalized();
    }
    return Vector2{worldDir.x, worldDir.z}.Normalized();
}

void Autopilot::Press(Vector2 at) {
    _finger.Down(at);
}

void Autopilot::Move(Vector2 to) {
    _finger.MoveTo(to);
}

void Autopilot::Lift() {
    _judgeTurn = false;
    _finger.Up();
}

void Autopilot::Pause(float minSeconds, float maxSeconds) {
    _wait = _rng.Range(minSeconds, maxSeconds);
}
