#include "autopilot/Autopilot.h"

#include "LevelArena.h"
#include "host/navigation/NavigationSystem.h"
#include "host/render/Screen.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/UiFactory.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
using namespace host;

constexpr float Pi = 3.14159265f;

// The level arena with a real joystick under a screen canvas, a wall that stands between the
// player's runner and the view, and a view surface shaped as a camera's: a fan of `angle` degrees
// from its apex.
struct Pilot {
    arena::LevelArena a{0};
    Canvas* canvas = nullptr;
    MeshCollider* view = nullptr;

    Pilot() {
        Screen::SetSize(540, 960);
        canvas = &UiFactory::CreateCanvas(a.w.GetScene());
        a.Runner(0)._dynamicJoystick = &DynamicJoystick::Create(*canvas);
        GameObject& walls = a.w.Create("Walls");
        walls.AddComponent<NavMeshStatic>(NavArea::Blocking);
        GameObject& wall = a.w.Create("Wall", &walls.GetTransform());
        wall.GetTransform().SetPosition({-4, 1.5f, 0});
        wall.AddComponent<BoxCollider>().SetSize({20, 3, 1});
        a.Place(0, {-4, 0, -10});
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

} // namespace
