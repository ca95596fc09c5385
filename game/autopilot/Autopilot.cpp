#include "autopilot/Autopilot.h"

#include "characters/DynamicJoystick.h"
#include "characters/InputManager.h"
#include "characters/Player.h"
#include "flow/GameManager.h"
#include "flow/GameOverState.h"
#include "flow/GameStateName.h"
#include "flow/LoadoutState.h"
#include "flow/WinState.h"
#include "framework/CharacterController.h"
#include "host/core/GameObject.h"
#include "host/core/Input.h"
#include "host/core/Scene.h"
#include "host/navigation/NavigationSystem.h"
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

using QVEngine::Scripts::Managers::GameManager;
namespace Names = QVEngine::Scripts::Variables;
using host::Vector2;
using host::Vector3;

namespace {
// How a person plays, in seconds of real time and in parts of the screen.
constexpr float LookMin = 0.35f, LookMax = 0.8f;  // from a new screen to the first tap
constexpr float HoldMin = 0.06f, HoldMax = 0.14f; // a tap's finger down
constexpr float Replan = 0.5f;                    // the path is asked for again this often
constexpr float CornerReached = 0.5f;             // world units
constexpr float Arrived = 0.6f;                   // world units from the spot: the finger lifts
constexpr float Drifted = 1.6f;                   // world units from the spot: steer again
constexpr float WellInside = 1.5f;                // world units from the view's outline

float Flat(Vector3 a, Vector3 b) {
    return Vector2::Distance({a.x, a.z}, {b.x, b.z});
}

// Distance from p to the segment ab, on the floor plane.
float ToSegment(Vector2 p, Vector2 a, Vector2 b) {
    const Vector2 ab = b - a;
    const float len2 = ab.SqrMagnitude();
    const float t = len2 > 1e-12f ? std::clamp(Vector2::Dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return Vector2::Distance(p, a + ab * t);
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
    const Quokka::Meta::Leaderboard* board = win._leaderboard.Get();
    if (!board || !board->IsShowing() || !board->IsInteractionCanvasVisible()) return nullptr;
    // The climb is watched to its end before going on.
    if (const auto* layout = board->_layout.Get(); layout && layout->IsAnimating()) return nullptr;
    const host::Canvas* controls = board->_interactionCanvas.Get();
    if (!controls) return nullptr;
    std::vector<host::Button*> buttons;
    controls->GetGameObject().GetComponentsInChildren<host::Button>(buttons);
    for (host::Button* b : buttons)
        if (Tappable(b)) return b;
    return nullptr;
}
} // namespace

Autopilot::Autopilot(uint64_t seed) : _rng(seed, 0x5eed0a17u) {}

Autopilot::~Autopilot() {
    if (_down) Lift();
}

void Autopilot::Act(float dt) {
    GameManager* gm = GameManager::Existing();
    const GameManager::GameState* state = gm ? gm->CurrentState : nullptr;
    if (!state) return;
    const std::string& screen = state->GetName();
    if (screen != _screen) {
        // A new screen: whatever the finger was doing is over; look at it first.
        _screen = screen;
        if (_down) Lift();
        _doing = Doing::Looking;
        _view = nullptr;
        Pause(LookMin, LookMax);
    }
    if (_doing == Doing::Tapping) {
        _held += dt;
        if (_held >= _holdFor) {
            Lift();
            _doing = Doing::Looking;
            Pause(LookMin, LookMax); // the screen answers the tap before the next look
        }
        return;
    }
    _replan -= dt;
    if (_wait > 0) {
        _wait -= dt;
        return;
    }
    if (screen == Names::GameStateName::GameInProgress) {
        InPlay();
    } else {
        OnScreen(screen, const_cast<GameManager::GameState*>(state)->GetGameObject());
    }
}

void Autopilot::OnScreen(const std::string& screen, host::GameObject& screenObject) {
    if (!TapAt(ControlFor(screen, screenObject))) Pause(0.2f, 0.3f); // nothing to tap yet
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

bool Autopilot::TapAt(host::Button* button) {
    if (!Tappable(button)) return false;
    const Vector2 at = CentreOf(*button);
    // A control covered by another element, or not laid out on the screen, is not seen.
    if (host::Scene* scene = host::Scene::Current()) {
        if (host::UiSystem* ui = scene->FindSystem<host::UiSystem>()) {
            const host::Selectable* target = ui->PressTarget(at);
            if (target != button) return false;
        }
    }
    Press(at);
    _tapping = button;
    _doing = Doing::Tapping;
    _held = 0;
    _holdFor = _rng.Range(HoldMin, HoldMax);
    ++_taps;
    return true;
}

void Autopilot::InPlay() {
    host::Scene* scene = host::Scene::Current();
    if (LaneCourse* course = scene ? scene->FindFirstObjectOfType<LaneCourse>() : nullptr) {
        SteerLane(*course);
        return;
    }
    ShotClock* clock = scene ? scene->FindFirstObjectOfType<ShotClock>() : nullptr;
    if (clock && clock->IsPhotoWaiting()) {
        if (_down) {
            Lift();
            Pause(LookMin, LookMax);
            return;
        }
        // The album carries one control: closing it goes on with the level.
        PhotoAlbume* album = clock->_photoAlbume.Get();
        host::Button* close = album ? album->GetGameObject().GetComponentInChildren<host::Button>() : nullptr;
        if (!TapAt(close)) Pause(0.2f, 0.3f);
        return;
    }
    LevelManager* level = LevelManager::Existing();
    Player* runner = level ? level->Player.Get() : nullptr;
    if (!runner || !runner->IsActiveAndEnabled()) {
        if (_down) Lift();
        return;
    }
    Steer(*runner);
}

void Autopilot::Steer(Player& runner) {
    LevelManager* level = LevelManager::Existing();
    host::MeshCollider* view = level->ActiveFovMeshCollider.Get();
    if (!view || !view->IsActiveAndEnabled()) {
        // No live view: stand still until a camera comes on.
        if (_down) Lift();
        _doing = Doing::Looking;
        return;
    }
    const Vector3 at = runner.GetTransform().Position();
    if (view != _view.Get()) {
        // A new camera: its view is where to go.
        _view = view;
        if (!PickSpot(*view, at, _spot, &_rng)) {
            _view = nullptr;
            Pause(0.3f, 0.5f);
            return;
        }
        _corners.clear();
        _replan = 0;
        _doing = Doing::Steering;
        Pause(0.15f, 0.35f); // the time it takes to see where the camera looks
        return;
    }
    if (_doing == Doing::Standing) {
        if (Flat(at, _spot) < Drifted) return;
        _doing = Doing::Steering; // pushed off the spot
        _replan = 0;
    }
    if (_doing != Doing::Steering) return;

    if (Flat(at, _spot) < Arrived) {
        if (_down) Lift();
        _doing = Doing::Standing;
        return;
    }
    if (_replan <= 0 || _corners.empty()) {
        host::NavigationSystem* nav = &host::Scene::Current()->GetSystem<host::NavigationSystem>();
        _replan = Replan;
        if (!nav || !nav->FindPath(at, _spot, _corners)) _corners = {at, _spot};
        _corner = 1;
    }
    while (_corner + 1 < _corners.size() && Flat(at, _corners[_corner]) < CornerReached)
        ++_corner;
    const Vector3 next = _corners[std::min(_corner, _corners.size() - 1)];
    Vector3 heading{next.x - at.x, 0, next.z - at.z};
    if (heading.SqrMagnitude() < 1e-6f) return;
    heading = heading.Normalized();

    // The joystick says where the runner went for the last drag: learn how the finger maps.
    DynamicJoystick* joystick = runner._dynamicJoystick.Get();
    if (_down && _judgeTurn && joystick && joystick->MoveVector.SqrMagnitude() > 0.5f) {
        const float error =
            Vector2::SignedAngle({joystick->MoveVector.x, joystick->MoveVector.z}, {_wanted.x, _wanted.z});
        _turn = WrapDegrees(_turn + error);
    }
    const Vector2 along = Rotated(ScreenDirection(at, heading), _turn);
    const float reach = 0.06f * static_cast<float>(std::min(host::Screen::Width(), host::Screen::Height()));
    if (!_down) {
        // A fresh touch on the lower screen, where the thumb rests, away from the controls.
        const float w = static_cast<float>(host::Screen::Width());
        const float h = static_cast<float>(host::Screen::Height());
        _anchor = {w * _rng.Range(0.35f, 0.65f), h * _rng.Range(0.14f, 0.28f)};
        Press(_anchor);
        _judgeTurn = false; // the joystick reads the drag from the next frame on
        return;
    }
    Move(_anchor + along * reach);
    _wanted = heading;
    _judgeTurn = true;
}

void Autopilot::SteerLane(LaneCourse& course) {
    const auto* runner = course.Controller.Get();
    const auto* input = QVEngine::Scripts::Managers::InputManager::Existing();
    if (!runner || !runner->IsActiveAndEnabled() || !input || course.LaneX.empty()) {
        if (_down) Lift();
        return;
    }
    const Vector3 at = runner->GetTransform().Position();
    const int lanes = static_cast<int>(course.LaneX.size());
    const int here = course.LaneAt(at.x);
    // What a player sees coming: holes in the next stretch, and the coins further on.
    const float look = std::max(7.0f, runner->ForwardSpeed * 0.9f);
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
    const float touch = std::clamp(want + (want - runner->_currentMovement) * 1.5f, -1.0f, 1.0f);
    const float w = static_cast<float>(host::Screen::Width());
    const float h = static_cast<float>(host::Screen::Height());
    if (!_down) {
        if (std::fabs(touch) < 0.05f) return;
        Press({w * _rng.Range(0.4f, 0.6f), h * _rng.Range(0.2f, 0.35f)});
        return;
    }
    if (std::fabs(touch) < 0.05f) return; // the thumb rests
    const Vector2 next = _finger + Vector2{touch * input->SensitivityX, 0};
    if (next.x < w * 0.08f || next.x > w * 0.92f) {
        Lift(); // out of room: the thumb comes back to swipe again
        return;
    }
    Move(next);
}

Vector2 Autopilot::ScreenDirection(Vector3 from, Vector3 worldDir) const {
    // As a person sees it: the way the runner should go, on the main camera's picture.
    if (const host::Camera* eye = host::Camera::Main()) {
        const Vector3 a = eye->WorldToScreenPoint(from);
        const Vector3 b = eye->WorldToScreenPoint(from + worldDir);
        const Vector2 d{b.x - a.x, b.y - a.y};
        if (a.z > 0 && b.z > 0 && d.SqrMagnitude() > 1e-6f) return d.Normalized();
    }
    return Vector2{worldDir.x, worldDir.z}.Normalized();
}

bool Autopilot::PickSpot(const host::MeshCollider& view, Vector3 from, Vector3& spot, host::Pcg32* rng) {
    const host::Mesh* mesh = view.SharedMesh().get();
    if (!mesh || mesh->Vertices().size() < 3) return false;
    const host::Transform& t = view.GetTransform();
    // The fan: vertex 0 is its apex, the others its outline in order.
    std::vector<Vector2> outline;
    for (const Vector3& v : mesh->Vertices()) {
        const Vector3 w = t.TransformPoint(v);
        outline.push_back({w.x, w.z});
    }
    const float height = t.TransformPoint(mesh->Vertices()[0]).y;
    auto margin = [&](Vector2 p) {
        float m = std::numeric_limits<float>::max();
        for (size_t i = 0; i < outline.size(); ++i)
            m = std::min(m, ToSegment(p, outline[i], outline[(i + 1) % outline.size()]));
        return m;
    };
    host::NavigationSystem* nav =
        host::Scene::Current() ? &host::Scene::Current()->GetSystem<host::NavigationSystem>() : nullptr;
    struct Candidate {
        Vector3 at;
        float cost;
    };
    std::vector<Candidate> candidates;
    std::vector<Vector3> corners;
    for (size_t i = 1; i < outline.size(); ++i) {
        for (float share : {0.3f, 0.45f, 0.6f, 0.75f}) {
            const Vector2 p = outline[0] + (outline[i] - outline[0]) * share;
            const float inside = margin(p);
            if (inside < 0.5f) continue;
            Vector3 onMesh{p.x, height, p.y};
            float length = Flat(from, onMesh);
            if (nav) {
                // Off the walkable floor (under a partition, in a wall) or cut off from the runner.
                if (!nav->SamplePosition({p.x, from.y, p.y}, 2.0f, onMesh) ||
                    Flat(onMesh, {p.x, 0, p.y}) > 0.2f)
                    continue;
                if (!nav->FindPath(from, onMesh, corners)) continue;
                length = 0;
                for (size_t c = 1; c < corners.size(); ++c)
                    length += Flat(corners[c - 1], corners[c]);
            }
            // A spot near the outline is lost to a small push; a far one to the clock.
            const float cost = length + 4.0f * std::max(0.0f, WellInside - inside);
            candidates.push_back({onMesh, cost});
        }
    }
    if (candidates.empty()) return false;
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.cost < b.cost; });
    // Not always the very best: among the spots nearly as good, a person picks one.
    size_t near = 1;
    while (near < candidates.size() && near < 4 && candidates[near].cost < candidates[0].cost + 1.5f)
        ++near;
    const size_t pick = rng ? static_cast<size_t>(rng->Range(0, static_cast<int>(near))) : 0;
    spot = candidates[pick].at;
    return true;
}

void Autopilot::Press(Vector2 at) {
    _finger = at;
    _down = true;
    host::Input::SetPointerPosition(at);
    host::Input::SetTouch(0, at, true);
    host::Input::SetPointer(0, true);
}

void Autopilot::Move(Vector2 to) {
    _finger = to;
    host::Input::SetPointerPosition(to);
    host::Input::SetTouch(0, to, true);
}

void Autopilot::Lift() {
    _down = false;
    _judgeTurn = false;
    host::Input::SetPointer(0, false);
    host::Input::SetTouch(0, _finger, false);
}

void Autopilot::Pause(float minSeconds, float maxSeconds) {
    _wait = _rng.Range(minSeconds, maxSeconds);
}
