/*
 * Checks how pointer travel and the keyboard axes become TouchX and TouchY. Each axis is decided
 * by itself: the frame's travel divided by its sensitivity and clamped to -1..1, or the keyboard
 * axis when there is no travel to use. The tests give a press a frame of its own before the drag,
 * since travel is measured from one frame to the next.
 */
#include "characters/InputManager.h"

#include "host/testing/World.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {
using namespace host;
using QVEngine::Scripts::Managers::InputManager;

struct Fixture {
    explicit Fixture(float sensitivityX = 100, float sensitivityY = 50) {
        // Set before the first Step, so no frame runs with other sensitivities.
        input.SensitivityX = sensitivityX;
        input.SensitivityY = sensitivityY;
        w.Step();
    }
    host::testing::World w;
    InputManager& input = w.Create("Input").AddComponent<InputManager>();
};

TEST(InputManager, ItIsTheScenesService) {
    Fixture f;
    EXPECT_EQ(InputManager::Instance(), &f.input);
}

TEST(InputManager, OneFramesDragIsScaledByTheSensitivityAndClamped) {
    struct Case {
        const char* name;
        Vector2 drag; // pixels in one frame
        float x, y;
    };
    const Case cases[] = {
        {"a full sensitivity gives exactly 1", {100, 50}, 1, 1},
        {"farther is clamped", {-350, -200}, -1, -1},
        {"half of it", {50, -12.5f}, 0.5f, -0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.w.Press({200, 200});
        f.w.Step();
        // Drag takes a position, not a distance, so the travel is added to the press point; 50 px
        // over 100 gives 0.5 and -12.5 px over 50 gives -0.25.
        f.w.Drag(Vector2{200, 200} + c.drag);
        f.w.Step();
        EXPECT_FLOAT_EQ(f.input.TouchX, c.x);
        EXPECT_FLOAT_EQ(f.input.TouchY, c.y);
        f.w.Step(); // the finger rests: only this frame's travel counts
        EXPECT_EQ(f.input.TouchX, 0);
        EXPECT_EQ(f.input.TouchY, 0);
    }
}

TEST(InputManager, AStillFingerOrNoFingerLeavesItToTheKeyboardAxes) {
    Fixture f;
    f.w.KeyDown(Key::RightArrow);
    f.w.KeyDown(Key::DownArrow);
    f.w.Step();
    EXPECT_EQ(f.input.TouchX, 1);
    EXPECT_EQ(f.input.TouchY, -1);
    f.w.Press({10, 10});
    f.w.Step(3);
    EXPECT_EQ(f.input.TouchX, 1);
    EXPECT_EQ(f.input.TouchY, -1);
    // A drag along x only: y still comes from the keys.
    f.w.Drag({60, 10});
    f.w.Step();
    EXPECT_FLOAT_EQ(f.input.TouchX, 0.5f);
    EXPECT_EQ(f.input.TouchY, -1);
    f.w.KeyUp(Key::RightArrow);
    f.w.KeyUp(Key::DownArrow);
    // The finger is still down at {60, 10} but has not moved, so the axis value comes through.
    f.w.SetAxis("Horizontal", -0.25f);
    f.w.Step();
    EXPECT_FLOAT_EQ(f.input.TouchX, -0.25f);
}

TEST(InputManager, TheReleaseFrameAndLaterMovesGiveNothing) {
    Fixture f;
    f.w.Press({0, 0});
    f.w.Step();
    f.w.Drag({30, 30});
    f.w.Release();
    f.w.Step();
    EXPECT_EQ(f.input.TouchX, 0);
    EXPECT_FALSE(f.input._isPressed);
    f.w.Drag({90, 90});
    f.w.Step();
    EXPECT_EQ(f.input.TouchX, 0);
}

TEST(InputManager, SensitivityOfZeroOrLessWarnsOnceAndGivesZeroNeverNaN) {
    // NaN is neither zero nor less than zero, so a plain comparison with 0 would let it through.
    for (float bad : {0.0f, -5.0f, NAN}) {
        SCOPED_TRACE(bad);
        Fixture f(bad, 50);
        f.w.Press({0, 0});
        f.w.Step();
        for (int i = 1; i <= 3; ++i) {
            f.w.Drag({10.0f * i, 10.0f * i});
            f.w.Step();
            EXPECT_EQ(f.input.TouchX, 0);
            EXPECT_FLOAT_EQ(f.input.TouchY, 0.2f);
        }
        EXPECT_EQ(f.w.Logs().Count(LogLevel::Warning), 1);
        EXPECT_TRUE(f.w.Logs().Contains("InputManager: SensitivityX must be positive"));
        // Keys still steer the axis the drag cannot.
        f.w.KeyDown(Key::LeftArrow);
        // From {30, 30} this is 20 px of x travel, yet without a usable sensitivity the held key
        // decides and gives -1.
        f.w.Drag({50, 50});
        f.w.Step();
        EXPECT_EQ(f.input.TouchX, -1);
    }
}

} // namespace
