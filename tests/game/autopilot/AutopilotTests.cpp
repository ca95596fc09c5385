#include "autopilot/Autopilot.h"

#include "HazardArena.h"
#include "characters/AreaControl.h"
#include "characters/HunterAnimationController.h"
#include "host/navigation/NavigationSystem.h"
#include "host/render/Screen.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/UiFactory.h"
#include "scene/HunterBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {
using namespace host;

constexpr float Pi = 3.14159265f;

// The hazard arena with a real joystick under a screen canvas, by default a wall that stands
// between the player's runner and the view, and a view surface shaped as a camera's: a fan of
// `angle` degrees from its apex.
struct Pilot {
    hazards::HazardArena a;
    Canvas* canvas = nullptr;
    MeshCollider* view = nullptr;
    GameObject* walls = nullptr;

    explicit Pilot(bool wall = true, int bots = 0) : a(bots) {
        Screen::SetSize(540, 960);
        canvas = &UiFactory::CreateCanvas(a.w.GetScene());
        a.Runner(0)._dynamicJoystick = &DynamicJoystick::Create(*canvas);
        walls = &a.w.Create("Walls");
        walls->AddComponent<NavMeshStatic>(NavArea::Blocking);
        if (wall) Wall({-4, 0}, 20);
        a.Place(0, {-4, 0, -10});
    }
    // A wall 3 high and 1 deep across x, `length` long, centred at (x, z).
    void Wall(Vector2 centre, float length) {
        GameObject& wall = a.w.Create("Wall", &walls->GetTransform());
        wall.GetTransform().SetPosition({centre.x, 1.5f, centre.y});
        wall.AddComponent<BoxCollider>().SetSize({length, 3, 1});
    }
    // The monster as the arena has it, walking at its own pace after whoever is in its zone, here
    // one that reaches the whole floor.
    HunterAnimationController& Monster(Vector3 at) {
        HunterAnimationController& hunter =
            HunterBuilder::Build(a.w.GetScene(), a.root->GetTransform(), a.layout.hunter, at);
        hunter.GetGameObject().SetActive(true);
        hunter._navigationAgent->SetSpeed(HunterAnimationController::Speed);
        hunter._areaControl->GetComponent<SphereCollider>()->SetRadius(40);
        a.levels->HunterAnimationController = &hunter;
        return hunter;
    }
    MeshCollider& Fan(Vector3 apex, float headingDegrees, float radius, float angle) {
        GameObject& go = a.w.Create("View");
        go.SetLayer("FOV");
        go.GetTransform().SetPosition(apex);
        std::vector<Vector3> vertices{{0, 0, 0}};
        std::vector<int> triangles;
        const int steps = 12;
        for (int i = 0; i <= steps; ++i) {
            const float deg = headingDegrees - angle / 2 + angle * static_cast<float>(i) / steps;
            vertices.push_back({radius * std::sin(deg * Pi / 180), 0, radius * std::cos(deg * Pi / 180)});
            if (i > 0) triangles.insert(triangles.end(), {0, i, i + 1});
        }
        auto mesh = Mesh::Create("View Mesh");
        mesh->SetVertices(vertices);
        mesh->SetTriangles(triangles);
        mesh->RecalculateNormals();
        view = &go.AddComponent<MeshCollider>();
        view->SetSharedMesh(mesh);
        a.levels->ActiveFovMeshCollider = view;
        return *view;
    }
    Vector3 RunnerAt() { return a.Runner(0).GetTransform().Position(); }
    bool Dead() { return !a.Root(0).ActiveSelf(); }
    // Plays until the predicate holds, the autopilot acting before every frame.
    bool PlayUntil(Autopilot& pilot, const std::function<bool()>& done, float seconds,
                   std::vector<Vector3>* track = nullptr) {
        return a.w.RunUntil(
            [&] {
                if (track) track->push_back(RunnerAt());
                pilot.Act(a.w.FrameTime());
                return done();
            },
            seconds);
    }
};

TEST(Autopilot, SteersTheRunnerRoundAWallIntoTheViewThroughTheJoystickAndLetsGo) {
    // The joystick maps the screen to the floor without the camera: with a camera that looks
    // another way the finger learns the difference from where the joystick points.
    struct Case {
        const char* name;
        bool camera;
        float yaw;
        Vector3 at;
    };
    for (const Case& c :
         {Case{"no main camera", false, 0, {}}, Case{"a camera behind the runner", true, 0, {-4, 12, -20}},
          Case{"a camera turned a quarter", true, 90, {-4, 12, -20}},
          Case{"a camera facing the runner", true, 180, {-4, 14, 2}}}) {
        SCOPED_TRACE(c.name);
        Pilot p;
        if (c.camera) {
            GameObject& eye = p.a.w.Create("Main Camera");
            eye.SetTag("MainCamera");
            eye.AddComponent<Camera>();
            eye.GetTransform().SetPosition(c.at);
            eye.GetTransform().SetEulerAngles({50, c.yaw, 0});
        }
        // Behind the wall as seen from the runner: the straight line crosses the wall.
        p.Fan({-4, 0.2f, 14}, 180, 10, 66);
        p.a.Play();
        Autopilot pilot(1);
        std::vector<Vector3> track;
        ASSERT_TRUE(p.PlayUntil(
            pilot, [&] { return p.a.Runner(0).IsAlive && !pilot.FingerDown(); }, 12, &track))
            << "ended at " << p.RunnerAt().x << ", " << p.RunnerAt().z;
        for (const Vector3& at : track)
            ASSERT_FALSE(std::fabs(at.x + 4) < 10.3f && std::fabs(at.z) < 0.8f) << at.x << ", " << at.z;
        // It stands well inside: still in view after a second with the finger up.
        const Vector3 stood = p.RunnerAt();
        p.PlayUntil(
            pilot, [] { return false; }, 1);
        EXPECT_TRUE(p.a.Runner(0).IsAlive);
        EXPECT_FALSE(pilot.FingerDown());
        EXPECT_LT(Vector3::Distance(stood, p.RunnerAt()), 0.3f);
        EXPECT_EQ(pilot.Taps(), 0);
    }
}

TEST(Autopilot, SpotIsOnTheWalkableFloorWellInsideTheView) {
    Pilot p;
    // Half the fan lies beyond the floor's east edge (x > 30) and part of it over the wall.
    MeshCollider& fan = p.Fan({22, 0.2f, -2}, 90, 14, 90);
    p.a.w.Step();
    Vector3 spot;
    ASSERT_TRUE(Autopilot::PickSpot(fan, p.RunnerAt(), spot));
    EXPECT_LT(spot.x, 29.5f);
    EXPECT_FALSE(std::fabs(spot.x + 4) < 10.5f && std::fabs(spot.z) < 1.0f);
    // Inside the fan by more than a step: the angle from its heading and the distance from the apex.
    const Vector2 d{spot.x - 22, spot.z + 2};
    EXPECT_LT(std::fabs(std::atan2(d.y, d.x)) * 180 / Pi, 45 - 5.0f);
    EXPECT_LT(d.Magnitude(), 14 - 1.0f);
    EXPECT_GT(d.Magnitude(), 1.0f);

    // A view that lies wholly off the floor has no spot.
    MeshCollider& off = p.Fan({45, 0.2f, 0}, 90, 8, 60);
    EXPECT_FALSE(Autopilot::PickSpot(off, p.RunnerAt(), spot));
}

TEST(Autopilot, TapsTheControlAScreenNamesAtItsCentreOnceItCanBePressed) {
    Pilot p;
    auto canvasOn = [&](const char* state) -> Transform& {
        Canvas& ui = UiFactory::CreateCanvas(p.a.w.GetScene(), std::string(state) + " canvas");
        ui.GetTransform().SetParent(&p.a.gm->FindState(state)->GetGameObject().GetTransform());
        return ui.GetTransform();
    };
    Transform& over = canvasOn("GameOver");
    Button& hidden = UiFactory::CreateButton(over, "Hidden", UiLayout::Centered({0, 400}, {300, 120}),
                                             "Hidden", [] { FAIL() << "a switched-off control was tapped"; });
    hidden.GetGameObject().SetActive(false);
    // Drawn first, but not the way on.
    UiFactory::CreateButton(over, "Share", UiLayout::Centered({0, 200}, {300, 120}), "Share",
                            [] { FAIL() << "the screen's own control comes first"; });
    int restarts = 0;
    Button& restart =
        UiFactory::CreateButton(over, "Restart", UiLayout::Centered({0, -300}, {400, 150}), "Restart", [&] {
            ++restarts;
            p.a.gm->SwitchState("Loadout");
        });
    dynamic_cast<GameOverState&>(*p.a.gm->FindState("GameOver")).RestartButton = &restart;
    restart.SetInteractable(false);
    // The start screen's settings are left alone while it names no control.
    UiFactory::CreateButton(canvasOn("Loadout"), "Sound", UiLayout::Centered({0, 0}, {300, 120}), "Sound",
                            [] { FAIL() << "a setting was tapped"; });

    p.a.Play();
    p.a.gm->SwitchState("GameOver");
    Autopilot pilot(3);
    p.PlayUntil(
        pilot, [] { return false; }, 1.5f);
    EXPECT_EQ(pilot.Taps(), 0) << "a control that cannot be pressed is waited for";
    restart.SetInteractable(true);
    ASSERT_TRUE(p.PlayUntil(
        pilot, [&] { return restarts > 0; }, 2));
    EXPECT_EQ(p.a.State(), "Loadout");
    p.PlayUntil(
        pilot, [] { return false; }, 1.5f);
    EXPECT_EQ(pilot.Taps(), 1);
    EXPECT_EQ(restart.ClickCount(), 1);
}

TEST(Autopilot, OneSeedPlaysTheSameWayTwice) {
    auto play = [](uint64_t seed) {
        Pilot p;
        p.Fan({-4, 0.2f, 14}, 180, 10, 66);
        p.a.Play();
        Autopilot pilot(seed);
        std::vector<Vector3> track;
        p.PlayUntil(
            pilot, [] { return false; }, 4, &track);
        return track;
    };
    const auto first = play(9);
    const auto again = play(9);
    ASSERT_EQ(first.size(), again.size());
    for (size_t i = 0; i < first.size(); ++i)
        ASSERT_EQ(first[i], again[i]) << "frame " << i;
    EXPECT_NE(play(10), first);
}

// A wall across the floor at z = 0 with a gap at x in [-2, 2] that a beam spans; its button lies
// beyond, where a bot stands. The view is beyond the wall too.
TEST(Autopilot, NeverStepsIntoALiveBeamItWaitsForItOrGoesRound) {
    for (bool wayRound : {false, true}) {
        SCOPED_TRACE(wayRound ? "a gap further along: it goes round" : "the only way: it waits");
        Pilot p(false, 1);
        p.Wall({-16, 0}, 28);
        if (wayRound) {
            p.Wall({6, 0}, 8);
            p.Wall({22, 0}, 18); // the way round: x in [10, 13]
        } else {
            p.Wall({16, 0}, 28);
        }
        p.a.Begin();
        hazards::LaserRig rig = p.a.MakeLaser({-8, 0, 6}, {0, 1, 0}, 4);
        p.a.End();
        p.Fan({0, 0.2f, 13}, 180, 9, 66);
        p.a.Place(0, {0, 0, -8});
        p.a.Play();
        Player& bot = p.a.Runner(1);
        bot.NavigationAgent->SetEnabled(false);
        p.a.Place(1, {-8, 0, 6});

        Autopilot pilot(5);
        bool waited = false;
        std::vector<Vector3> track;
        auto inView = [&] { return p.a.Runner(0).IsAlive && !pilot.FingerDown(); };
        const bool there = p.PlayUntil(
            pilot,
            [&] {
                waited = waited || pilot.WaitingForBeam();
                return p.Dead() || inView();
            },
            wayRound ? 14 : 5, &track);
        ASSERT_TRUE(rig.laser->IsOn());
        ASSERT_FALSE(p.Dead()) << "it stepped into the beam";
        if (wayRound) {
            ASSERT_TRUE(there) << "ended at " << p.RunnerAt().x << ", " << p.RunnerAt().z;
            for (size_t i = 1; i < track.size(); ++i) {
                if (track[i - 1].z < 0 && track[i].z >= 0) {
                    EXPECT_GT(track[i].x, 9.5f) << "crossed at the beam";
                }
            }
            continue;
        }
        EXPECT_FALSE(there);
        EXPECT_TRUE(waited);
        EXPECT_TRUE(pilot.WaitingForBeam());
        EXPECT_LT(p.RunnerAt().z, -0.8f) << "it waits short of the beam";
        // The bot steps off: the beam goes off and the way is free.
        p.a.Place(1, {-14, 0, 8});
        EXPECT_TRUE(p.PlayUntil(pilot, inView, 5));
        EXPECT_FALSE(p.Dead());
    }
}

// A pool the nav mesh does not keep out (a way in): on the way to the view, or under part of it.
TEST(Autopilot, KeepsOutOfWaterOnTheWayAndStandsClearOfIt) {
    struct Case {
        const char* name;
        Vector3 water;
        Vector2 size;
    };
    for (const Case& c : {Case{"water across the way", {0, 0, -1}, {9, 3}},
                          Case{"water under the view's near end", {0, 0, 6}, {6, 4}}}) {
        SCOPED_TRACE(c.name);
        Pilot p(false);
        p.a.Begin();
        p.a.MakeWater(c.water, c.size);
        p.a.End();
        p.Fan({0, 0.2f, 15}, 180, 11, 66);
        p.a.Place(0, {0, 0, -8});
        p.a.Play();
        Autopilot pilot(2);
        ASSERT_TRUE(p.PlayUntil(
            pilot, [&] { return p.Dead() || (p.a.Runner(0).IsAlive && !pilot.FingerDown()); }, 12))
            << "ended at " << p.RunnerAt().x << ", " << p.RunnerAt().z;
        ASSERT_FALSE(p.Dead()) << "it fell in";
        const Vector3 at = p.RunnerAt();
        const float dx = std::max(0.0f, std::fabs(at.x - c.water.x) - c.size.x / 2);
        const float dz = std::max(0.0f, std::fabs(at.z - c.water.z) - c.size.y / 2);
        EXPECT_GT(std::hypot(dx, dz), 1.2f) << "it stands by the edge";
    }
}

// The monster walks at a quarter of the runner's pace after the one runner in its zone: standing
// still in the view the runner is caught in a few seconds; the autopilot keeps moving within it.
TEST(Autopilot, StaysInTheViewOutOfTheMonstersReach) {
    Pilot p(false);
    p.Fan({0, 0.2f, 16}, 180, 16, 90);
    HunterAnimationController& hunter = p.Monster({6, 0, 12});
    p.a.Place(0, {0, 0, 6});
    p.a.Play();
    Autopilot pilot(4);
    float nearest = 100;
    int inView = 0, frames = 0;
    p.PlayUntil(
        pilot,
        [&] {
            nearest = std::min(nearest, Vector3::Distance(hunter.GetTransform().Position(), p.RunnerAt()));
            ++frames;
            if (p.a.Runner(0).IsAlive) ++inView;
            return p.Dead();
        },
        25);
    EXPECT_FALSE(p.Dead());
    EXPECT_LT(nearest, 7.0f) << "the monster came after it";
    EXPECT_GT(inView, frames * 9 / 10);
}

} // namespace

namespace {
using host::Vector2;
using host::Vector3;

// A view made by hand: no arena, no scene, the straight line for a path.
PlayView Seen(std::vector<Vector2> corners) {
    PlayView v;
    v.screen = "GameInProgress";
    v.screenSize = {540, 960};
    v.runner = true;
    v.at = {0, 0, -10};
    v.secondsLeft = 15;
    v.live.id = 7;
    v.live.points = std::move(corners);
    for (int i = 1; i + 1 < static_cast<int>(v.live.points.size()); ++i)
        v.live.triangles.insert(v.live.triangles.end(), {0, i, i + 1});
    return v;
}
PlayView Square() {
    return Seen({{-6, 4}, {6, 4}, {6, 16}, {-6, 16}});
}
float FromOutline(Vector3 p) { // of the square
    return std::min({p.x + 6, 6 - p.x, p.z - 4, 16 - p.z});
}

TEST(Autopilot, ChoosesFromTheViewAloneAStandingSpotClearOfWhatTheViewHolds) {
    Autopilot::Plan plain;
    ASSERT_TRUE(Autopilot::Choose(Square(), plain, nullptr, nullptr));
    EXPECT_GE(FromOutline(plain.spot), 1.0f) << "a small push would lose it";
    EXPECT_LT(plain.spot.z, 9.0f) << "the near side is the shorter run";

    struct Case {
        const char* name;
        std::function<void(PlayView&)> add;
        std::function<bool(Vector3)> good;
    };
    const Vector2 best{plain.spot.x, plain.spot.z};
    const std::vector<Case> cases{
        {"water over the near half",
         [](PlayView& v) {
             v.water.push_back({{0, 7}, {1, 0}, {0, 1}, {6, 3}});
         },
         [](Vector3 s) { return s.z > 10 + 1.6f; }},
        {"a bot standing on the best spot",
         [&](PlayView& v) {
             v.bots.push_back({best, {0, 0}, best});
         },
         [&](Vector3 s) {
             return Vector2::Distance({s.x, s.z}, best) > 1.1f;
         }},
        {"the monster by the near side",
         [](PlayView& v) {
             v.hunter = true;
             v.hunterAt = {0, 2};
             v.hunterPace = 0.25f;
         },
         [](Vector3 s) {
             return Vector2::Distance({s.x, s.z}, {0, 2}) > 9.0f;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayView v = Square();
        c.add(v);
        Autopilot::Plan plan;
        ASSERT_TRUE(Autopilot::Choose(v, plan, nullptr, nullptr));
        EXPECT_GE(FromOutline(plan.spot), 1.0f);
        EXPECT_TRUE(c.good(plan.spot)) << plan.spot.x << ", " << plan.spot.z;
    }
    Autopilot::Plan none;
    EXPECT_FALSE(
        Autopilot::Choose(Seen({{-0.7f, 4}, {0.7f, 4}, {0.7f, 16}, {-0.7f, 16}}), none, nullptr, nullptr))
        << "no spot of a strip this narrow is well inside";
}

// The finger as it steers, without an arena: the first look plans, the next touch down, the next drags.
TEST(Autopilot, SteersFromTheViewAloneAndStopsShortOfALiveBeam) {
    {
        SCOPED_TRACE("a clear way");
        host::testing::World w;
        PlayView v = Square();
        Autopilot pilot(3);
        pilot.Steer(v);
        EXPECT_FALSE(pilot.FingerDown()) << "it looks first";
        pilot.Steer(v);
        ASSERT_TRUE(pilot.FingerDown());
        const Vector2 anchor = pilot.FingerPosition();
        pilot.Steer(v);
        const Vector2 drag = pilot.FingerPosition() - anchor;
        EXPECT_GT(drag.y, 20.0f) << "up the screen: the view lies ahead";
        EXPECT_LT(std::fabs(drag.x), drag.y);
    }
    {
        SCOPED_TRACE("a live beam just ahead");
        host::testing::World w;
        PlayView v = Square();
        v.at = {0, 0, -1.2f};
        v.beam = v.beamLive = true;
        v.beamPatch = {{0, 0}, {1, 0}, {0, 1}, {20, 0.1f}};
        Autopilot pilot(3);
        pilot.Steer(v);
        pilot.Steer(v);
        EXPECT_TRUE(pilot.WaitingForBeam());
        EXPECT_FALSE(pilot.FingerDown());
    }
    {
        SCOPED_TRACE("in view as the shot comes");
        host::testing::World w;
        PlayView v = Square();
        v.at = {0, 0, 10};
        v.alive = true;
        Autopilot pilot(3);
        pilot.Steer(v);
        v.secondsLeft = 0.5f;
        pilot.Steer(v);
        EXPECT_FALSE(pilot.FingerDown()) << "it keeps still for the photo";
    }
}

// A view of several pieces, as walls and boxes cut it, each a fan of its corners.
PlayView Pieces(std::vector<std::vector<Vector2>> pieces) {
    PlayView v = Seen({});
    for (const auto& piece : pieces) {
        const int first = static_cast<int>(v.live.points.size());
        v.live.points.insert(v.live.points.end(), piece.begin(), piece.end());
        for (int i = 1; i + 1 < static_cast<int>(piece.size()); ++i)
            v.live.triangles.insert(v.live.triangles.end(), {first, first + i, first + i + 1});
    }
    return v;
}

// Three looks: the plan, the touch down, the drag; the drag as the finger made it.
Vector2 DragAfterLooks(Autopilot& pilot, const PlayView& v) {
    pilot.Steer(v);
    pilot.Steer(v);
    const Vector2 anchor = pilot.FingerPosition();
    pilot.Steer(v);
    return pilot.FingerDown() ? pilot.FingerPosition() - anchor : Vector2{};
}

// Without a main camera the finger's drag is the world's floor way: x across, z up the screen.
TEST(Autopilot, StepsAwayFromTheMonsterWithinAShoveOfItsTouchAndKeepsInTheViewAsTheShotNears) {
    struct Case {
        const char* name;
        Vector3 at;
        Vector2 monster;
        float secondsLeft;
    };
    const Case cases[]{
        {"mid-view, the shot far", {0, 0, 10}, {0, 8}, 15},
        {"mid-view, in the last second, when it would else keep still", {0, 0, 10}, {0, 8}, 0.5f},
        {"by the view's edge with the monster behind, the shot near", {0, 0, 14.5f}, {0, 12.5f}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host::testing::World w;
        PlayView v = Square();
        v.at = c.at;
        v.alive = true;
        v.secondsLeft = c.secondsLeft;
        v.hunter = true;
        v.hunterAt = c.monster;
        v.hunterPace = 0.25f;
        Autopilot pilot(5);
        const Vector2 drag = DragAfterLooks(pilot, v);
        ASSERT_GT(drag.Magnitude(), 10.0f) << "it moves";
        const Vector2 here{c.at.x, c.at.z};
        const Vector2 step = here + drag.Normalized() * 2.0f;
        EXPECT_GT(Vector2::Distance(step, c.monster), Vector2::Distance(here, c.monster) + 0.5f)
            << "away from it: " << drag.x << ", " << drag.y;
        EXPECT_GE(FromOutline({step.x, 0, step.y}), 0.5f) << "and still in the view";
    }
    {
        SCOPED_TRACE("the monster beyond a shove of its touch: it stands on its spot");
        host::testing::World w;
        PlayView v = Square();
        v.alive = true;
        Autopilot pilot(5);
        pilot.Steer(v);
        v.at = pilot.Spot();
        v.hunter = true;
        v.hunterAt = {v.at.x + 6.0f, v.at.z};
        v.hunterPace = 0.25f;
        pilot.Steer(v);
        pilot.Steer(v);
        EXPECT_FALSE(pilot.FingerDown());
    }
}

// The runners go on for half a second after a shot and are judged where they then stand.
TEST(Autopilot, FromTheShotToTheFreezeItHoldsItsSpotAndComesBackOntoItWhenShoved) {
    host::testing::World w;
    PlayView v = Square();
    v.clock = true;
    v.shotsLeft = 3;
    Autopilot pilot(9);
    pilot.Steer(v);
    const Vector3 spot = pilot.Spot();
    v.at = spot;
    v.alive = true;
    pilot.Steer(v);
    v.shotsLeft = 2; // the shot; the clock counts for the next one
    v.secondsLeft = 18;
    pilot.Steer(v);
    pilot.Steer(v);
    EXPECT_FALSE(pilot.FingerDown()) << "on its spot it keeps still";

    v.at = {spot.x, spot.y, spot.z - 2}; // a bot runs through it
    v.alive = false;
    pilot.Steer(v);
    ASSERT_TRUE(pilot.FingerDown()) << "back onto its spot before the freeze";
    const Vector2 anchor = pilot.FingerPosition();
    pilot.Steer(v);
    const Vector2 drag = pilot.FingerPosition() - anchor;
    EXPECT_GT(drag.y, 20.0f) << "towards the spot it was shoved off";
    EXPECT_LT(std::fabs(drag.x), drag.y);
}

TEST(Autopilot, InTheViewAsTheShotNearsItDoesNotWalkOutOfItNorAcrossTheBeam) {
    struct Case {
        const char* name;
        std::function<PlayView()> make;
        Vector2 way; // where the spot lies, that it goes for with time to spare
    };
    const std::vector<Case> cases{
        {"a strip too narrow to stand well inside, the spot in another piece of the view",
         [] {
             PlayView v =
                 Pieces({{{-6, 4}, {-5, 4}, {-5, 16}, {-6, 16}}, {{2, 4}, {8, 4}, {8, 16}, {2, 16}}});
             v.at = {-5.5f, 0, 10};
             return v;
         },
         {1, 0}},
        {"the spots beyond the beam's band, the beam off",
         [] {
             PlayView v = Square();
             v.at = {0, 0, 5.5f};
             v.beam = true;
             v.beamPatch = {{0, 7}, {1, 0}, {0, 1}, {20, 0.1f}};
             return v;
         },
         {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const float secondsLeft : {2.0f, 12.0f}) {
            SCOPED_TRACE(secondsLeft);
            host::testing::World w;
            PlayView v = c.make();
            v.alive = true;
            v.secondsLeft = secondsLeft;
            Autopilot pilot(11);
            const Vector2 drag = DragAfterLooks(pilot, v);
            if (secondsLeft < 2.5f) {
                EXPECT_LT(drag.Magnitude(), 1.0f) << "where it stands will do";
            } else {
                EXPECT_GT(Vector2::Dot(drag, c.way), 20.0f) << "time to spare: on to the spot";
            }
        }
    }
}

} // namespace
