/*
 * Checks the components that move things without input: one drifts an object, one spins it or
 * carries it round a centre, and one sets the shader value that bends the world. Each test sets
 * public fields, steps a simulated world for a known time and compares positions, angles or the
 * global shader value with what speed times time gives. `Orbit` is the shared setup for the orbit
 * tests, with the spin and the random radius turned off so that each test turns on only what it
 * needs.
 */
#include "framework/AutoMover.h"
#include "framework/AutoRotater.h"
#include "framework/WorldCurver.h"
#include "host/core/Time.h"
#include "host/render/NullRenderBackend.h"
#include "host/render/RenderBackend.h"
#include "host/render/RenderSystem.h"
#include "host/render/Shader.h"
#include "host/testing/World.h"

#include <gtest/gtest.h>

#include <cmath>

using host::GameObject;
using host::Vector3;
using QVEngine::Scripts::Helpers::AutoMover;
using QVEngine::Scripts::Helpers::AutoRotater;
using QVEngine::Scripts::Helpers::WorldCurver;

namespace {

TEST(AutoMover, MovesAtATenthOfItsSpeedAndStartsOverWhenEnabled) {
    host::testing::World w;
    GameObject& o = w.Create("Mover");
    o.SetActive(false); // configured before its creation, as in the scene
    AutoMover& m = o.AddComponent<AutoMover>();
    // Set while the object is inactive, so 10 is the configured speed that re-enabling returns to
    // at the end.
    m.Speed = 10;
    o.SetActive(true);
    w.RunFor(1.0f);
    EXPECT_NEAR(o.GetTransform().Position().x, -1.0f, 0.02f) << "one unit a second along -x";
    // Movement is the distance of one frame: one unit a second at 60 frames a second.
    EXPECT_NEAR(m.Movement().x, -1.0f / 60, 1e-4f);

    // Its own axes: turned a quarter about y, its -x is the world's +z.
    o.GetTransform().SetPosition({});
    o.GetTransform().SetRotation(host::Quaternion::Euler(0, 90, 0));
    m.MovementSpace = host::Space::Self;
    w.RunFor(1.0f);
    EXPECT_NEAR(o.GetTransform().Position().z, 1.0f, 0.02f);

    // From 10, one second at 10 a second gives 20.
    m.Acceleration = 10;
    w.RunFor(1.0f);
    EXPECT_NEAR(m.Speed, 20, 0.2f) << "grows by the acceleration each second";
    m.SetEnabled(false);
    m.SetEnabled(true);
    EXPECT_FLOAT_EQ(m.Speed, 10) << "back to the configured speed";
}

// The order of the members matters: the objects are created from the world, and the rotater is
// added to the moon.
struct Orbit {
    host::testing::World w;
    GameObject& centre = w.Create("Centre");
    GameObject& moon = w.Create("Moon");
    AutoRotater& r = moon.AddComponent<AutoRotater>();
    Orbit() {
        r.Rotating = false;
        r.Orbiting = true;
        r.RandomOrbitRadius = false;
        r.OrbitRadius = 2;
        r.OrbitCenterTransform = &centre.GetTransform();
    }
};

TEST(AutoRotater, SpinsOnlyAtTheMomentItsModeNames) {
    using Mode = AutoRotater::UpdateModes;
    struct Case {
        Mode mode;
        int framesThatTurn; // of 10, with a physics step every other frame
    };
    for (const Case c :
         {Case{Mode::PerFrame, 10}, Case{Mode::AfterFrameUpdates, 10}, Case{Mode::PerPhysicsStep, 5}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        host::testing::World w;
        // A physics step lasts two frames, so 10 frames hold 5 of them.
        host::Time::SetFixedDeltaTime(w.FrameTime() * 2);
        GameObject& o = w.Create("Spinner");
        AutoRotater& r = o.AddComponent<AutoRotater>();
        r.UpdateMode = c.mode;
        r.RotationSpeed = {0, 90, 0};
        // Stepped once before measuring, so that the count of ten starts after the object's first
        // frame.
        w.Step(); // its first frame
        const host::Quaternion start = o.GetTransform().Rotation();
        int turned = 0;
        for (int i = 0; i < 10; ++i) {
            const host::Quaternion before = o.GetTransform().Rotation();
            w.Step();
            if (host::Quaternion::Angle(before, o.GetTransform().Rotation()) > 0.01f) ++turned;
        }
        EXPECT_EQ(turned, c.framesThatTurn);
        // At 60 frames a second this is 15 degrees: ten turns of 1.5, or five physics steps of 3.
        EXPECT_NEAR(host::Quaternion::Angle(start, o.GetTransform().Rotation()), 90 * 10 * w.FrameTime(),
                    0.05f)
            << "90 degrees a second of game time, whichever the moment";
        // The fixed step is global and would outlast this world, so the usual value is put back
        // for later tests.
        host::Time::SetFixedDeltaTime(0.02f);
    }
}

TEST(AutoRotater, OrbitsOnACircleInThePlaneThroughTheCentre) {
    Orbit f;
    f.centre.GetTransform().SetPosition({5, 1, 0});
    // Three units too high and only one from the axis, so both the height and the distance have to
    // be corrected.
    f.moon.GetTransform().SetPosition({5, 4, 1}); // above the plane, inside the circle
    f.r.OrbitRotationSpeed = 90;
    f.w.RunFor(3.0f);
    const Vector3 p = f.moon.GetTransform().Position();
    EXPECT_NEAR(p.y, 1, 0.05f) << "pulled into the plane";
    EXPECT_NEAR(Vector3::Distance(p, {5, 1, 0}), 2, 0.1f) << "onto the radius";
    // Pulled all the way each step, it travels at the orbit's own speed.
    f.r.OrbitCorrectionSpeed = 1 / f.w.FrameTime();
    const Vector3 a = p - Vector3(5, 1, 0);
    f.w.RunFor(1.0f);
    const Vector3 b = f.moon.GetTransform().Position() - Vector3(5, 1, 0);
    EXPECT_NEAR(Vector3::Angle(a, b), 90, 2) << "along the orbit at its speed";
    // The angle alone has no direction; the cross product points up only for a turn about +y.
    EXPECT_NEAR(Vector3::Dot(Vector3::Cross(a, b).Normalized(), Vector3::up()), 1, 0.01f)
        << "turning about +y";
}

TEST(AutoRotater, TakesTheAxisInTheCentresOwnAxesWhenAdditive) {
    Orbit f;
    // The moon starts at z 3, so a plane still taken from the world's up would not bring it to z
    // 0.
    f.centre.GetTransform().SetRotation(host::Quaternion::Euler(90, 0, 0)); // its up is the world's +z
    f.r.AdditiveOrbitRotation = true;
    f.moon.GetTransform().SetPosition({1, 1, 3});
    f.w.RunFor(2.0f);
    EXPECT_NEAR(f.moon.GetTransform().Position().z, 0, 0.05f) << "the orbit lies in the x-y plane";
    // Either sign names the same plane, so only the size is checked.
    EXPECT_NEAR(std::fabs(f.r.WorldRotationAxis.z), 1, 1e-3f);
}

TEST(AutoRotater, AnObjectOnTheAxisIsPulledToTheCentre) {
    Orbit f;
    f.centre.GetTransform().SetPosition({2, 0, 2});
    f.moon.GetTransform().SetPosition({2, 3, 2});
    f.w.RunFor(2.0f);
    // On the axis no direction leads outwards. The radius is then zero and the object settles on
    // the centre itself, not on the circle.
    EXPECT_EQ(f.r.Radius, Vector3::zero());
    EXPECT_LT(Vector3::Distance(f.moon.GetTransform().Position(), {2, 0, 2}), 0.01f);
}

TEST(AutoRotater, AnOrbitWithoutACentreIsSkipped) {
    Orbit f;
    f.r.Rotating = true;
    f.r.RotationSpeed = {0, 90, 0};
    // With this on, the axis would be taken from the centre, so the missing centre is met here as
    // well.
    f.r.AdditiveOrbitRotation = true;
    f.moon.GetTransform().SetPosition({3, 0, 0});
    f.r.OrbitCenterTransform = host::Ref<host::Transform>();
    f.w.Step(30);
    EXPECT_EQ(f.moon.GetTransform().Position(), Vector3(3, 0, 0));
    // 30 frames are half a second, at 90 degrees a second 45 degrees.
    EXPECT_NEAR(f.moon.GetTransform().EulerAngles().y, 45, 1.0f) << "the spin goes on";
}

TEST(AutoRotater, RandomValuesStayInTheirBoundsAndRedrawsComeEveryInterval) {
    Orbit f;
    f.r.Rotating = true;
    f.r.RandomOrbitRadius = true;
    f.r.MinOrbitRadius = 1;
    f.r.MaxOrbitRadius = 2;
    f.r.MinOrbitCenterOffset = {-1, 0, -1};
    f.r.MaxOrbitCenterOffset = {1, 0, 1};
    f.r.MinRotationSpeed = {0, 10, 0};
    f.r.MaxRotationSpeed = {0, 20, 0};
    f.r.RotationSpeed = {0, 500, 0}; // outside the bounds: a redraw shows
    f.r.ResetRandom = true;          // the spin is redrawn although RandomRotation is off
    f.r.ResetRandomInterval = 1;
    // A redraw is due before a frame has run, so after the first step the speed must have left
    // 500.
    EXPECT_TRUE(f.r._checkRandomInterval());
    f.w.Step();
    auto inBounds = [&] {
        const Vector3 s = f.r.RotationSpeed, o = f.r.RandomOrbitCenterOffset();
        return s.y >= 10 && s.y <= 20 && s.x == 0 && f.r.OrbitRadius >= 1 && f.r.OrbitRadius <= 2 &&
               std::fabs(o.x) <= 1 && o.y == 0 && std::fabs(o.z) <= 1;
    };
    EXPECT_TRUE(inBounds());
    int changes = 0;
    float last = f.r.RotationSpeed.y;
    // 210 frames are 3.5 seconds. The extra half second keeps the end well away from a redraw, so
    // rounding cannot change the count of three.
    for (int frame = 0; frame < 60 * 3 + 30; ++frame) {
        f.w.Step();
        if (f.r.RotationSpeed.y != last) ++changes;
        last = f.r.RotationSpeed.y;
        ASSERT_TRUE(inBounds());
    }
    EXPECT_EQ(changes, 3) << "one redraw a second";
    f.r.ResetRandom = false;
    f.w.RunFor(3.0f);
    // `last` still holds the value from the loop, so three more seconds without a change show that
    // the redraws have stopped.
    EXPECT_EQ(f.r.RotationSpeed.y, last) << "switched off, the redraws end";
}

TEST(WorldCurver, SetsTheScenesCurveStrengthEveryFrameForEveryPass) {
    host::testing::World w;
    auto& rs = w.GetScene().GetSystem<host::RenderSystem>();
    const int id = host::Shader::PropertyToID("_CurveStrength");
    EXPECT_EQ(id, host::Shader::PropertyToID(host::Shader::CurveStrength)) << "one number a name";
    EXPECT_FLOAT_EQ(rs.GetGlobalFloat(id), 0) << "flat until a curver runs";
    WorldCurver& c = w.Create("Curver").AddComponent<WorldCurver>();
    w.Step();
    EXPECT_FLOAT_EQ(rs.GetGlobalFloat(id), 0.01f);
    c.CurveStrength = 0.004f;
    w.Step();
    EXPECT_FLOAT_EQ(rs.GetGlobalFloat(id), 0.004f);
    // Overwritten from outside, to tell a curver that writes each frame from one that writes only
    // when its own value changes.
    rs.SetGlobalFloat(id, 0);
    w.Step();
    EXPECT_FLOAT_EQ(rs.GetGlobalFloat(id), 0.004f) << "set again every frame";
}

} // namespace
