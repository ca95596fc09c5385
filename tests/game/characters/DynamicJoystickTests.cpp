/*
 * Presses, drags and releases a simulated finger on an on-screen joystick and checks the ring's
 * place, the knob's offset and the direction given to the game. Input takes effect when the world
 * steps, so a step follows each press or drag before anything is read. Finger positions are in
 * screen pixels, while the knob and the held point are in canvas units.
 */
#include "characters/DynamicJoystick.h"

#include "host/render/Screen.h"
#include "host/testing/World.h"
#include "host/ui/Canvas.h"
#include "host/ui/RectTransform.h"
#include "host/ui/UiFactory.h"

#include <gtest/gtest.h>

namespace {
using namespace host;

// A portrait screen at half the reference size: one pixel is two canvas units.
struct Fixture {
    // The members below are built before this body runs, so the canvas and the stick exist before
    // the screen gets its size; the step lets them take it up.
    Fixture() {
        Screen::SetSize(540, 960);
        w.Step();
    }
    host::testing::World w;
    Canvas& canvas = UiFactory::CreateCanvas(w.GetScene());
    DynamicJoystick& stick = DynamicJoystick::Create(canvas);
    GameObject& ring() { return stick._joystickBG->GetGameObject(); }
    Vector2 knob() { return stick._joystickHandle->AnchoredPosition(); }
    // The ring's centre in screen pixels.
    Vector2 ringCentre() {
        // Corners 0 and 2 are diagonally opposite, so their midpoint is the centre.
        auto c = stick._joystickBG->GetWorldCorners();
        return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
    }
};

void ExpectNear(Vector3 got, Vector3 want) {
    EXPECT_NEAR(got.x, want.x, 1e-5f);
    EXPECT_NEAR(got.y, want.y, 1e-5f);
    EXPECT_NEAR(got.z, want.z, 1e-5f);
}

// A zero offset has no direction to normalise, so the result must stay exactly zero, even after
// five more frames.
TEST(DynamicJoystick, RingAppearsUnderTheFingerAndAStillFingerGivesNoDirection) {
    Fixture f;
    EXPECT_FALSE(f.ring().ActiveSelf());
    f.w.Press({100, 700});
    f.w.Step();
    ASSERT_TRUE(f.ring().ActiveSelf());
    EXPECT_NEAR(f.ringCentre().x, 100, 1e-3f);
    EXPECT_NEAR(f.ringCentre().y, 700, 1e-3f);
    f.w.Step(5);
    EXPECT_EQ(f.stick.MoveVector, Vector3::zero());
    EXPECT_EQ(f.knob(), Vector2::zero());
}

TEST(DynamicJoystick, AnyOffsetIsAUnitDirectionOnTheFloorAndTheKnobStopsAtTheRim) {
    const float rim = DynamicJoystick::ClampShare * DynamicJoystick::RingSize; // canvas units
    struct Case {
        const char* name;
        Vector2 drag; // pixels from the touch-down point
        Vector3 move;
        Vector2 knob; // canvas units
    };
    // Direction and knob are separate results. A quarter pixel is 0.5 units of knob travel but
    // already gives a full-length direction, so there is no dead zone. A drag of (300, 400) is 500
    // long, which gives 0.6 and 0.8 for both the direction and the place on the rim. The far drags
    // end beyond the 540 pixel width and must still count.
    const Case cases[] = {
        {"a quarter pixel right", {0.25f, 0}, {1, 0, 0}, {0.5f, 0}},
        {"up is forward", {0, 20}, {0, 0, 1}, {0, 40}},
        {"down-left", {-10, -10}, {-0.70710678f, 0, -0.70710678f}, {-20, -20}},
        {"far right stays on the rim", {400, 0}, {1, 0, 0}, {rim, 0}},
        {"far up-right follows the finger's direction",
         {300, 400},
         {0.6f, 0, 0.8f},
         {0.6f * rim, 0.8f * rim}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.w.Press({270, 400});
        f.w.Step();
        f.w.Drag(Vector2{270, 400} + c.drag);
        f.w.Step();
        ExpectNear(f.stick.MoveVector, c.move);
        EXPECT_NEAR(f.knob().x, c.knob.x, 1e-3f);
        EXPECT_NEAR(f.knob().y, c.knob.y, 1e-3f);
        // The held point is kept as the finger put it, before the clamp.
        EXPECT_NEAR(f.stick.anchorPointJ.x, c.drag.x * 2, 1e-3f);
        // For the 400 pixel drag the held point is 800 units out while the knob waits at the rim.
        EXPECT_NEAR(f.stick.anchorPointJ.y, c.drag.y * 2, 1e-3f);
    }
}

TEST(DynamicJoystick, ReleaseAndDisablingMidDragBothHideTheRingAndZeroTheDirectionAtOnce) {
    for (bool disable : {false, true}) {
        SCOPED_TRACE(disable ? "disabled" : "released");
        Fixture f;
        f.w.Press({270, 400});
        f.w.Step();
        f.w.Drag({300, 400});
        f.w.Step();
        ASSERT_EQ(f.stick.MoveVector, (Vector3{1, 0, 0}));
        if (disable) {
            // No step follows here, unlike after a release, so disabling must itself clear the
            // ring, the knob and the direction.
            f.stick.GetGameObject().SetActive(false);
        } else {
            f.w.Release();
            f.w.Step(); // the release frame itself
        }
        EXPECT_FALSE(f.ring().ActiveSelf());
        EXPECT_EQ(f.stick.MoveVector, Vector3::zero());
        EXPECT_EQ(f.knob(), Vector2::zero());
    }
}

// The tap leaves an old touch point at (100, 100). Were it kept, the new finger would read as a
// drag of (300, 700) and give a direction; zero shows that the origin moved too.
TEST(DynamicJoystick, ASecondTouchMovesTheRingToTheNewFinger) {
    Fixture f;
    f.w.Tap({100, 100});
    f.w.Press({400, 800});
    f.w.Step();
    EXPECT_NEAR(f.ringCentre().x, 400, 1e-3f);
    EXPECT_NEAR(f.ringCentre().y, 800, 1e-3f);
    EXPECT_EQ(f.stick.MoveVector, Vector3::zero());
}

} // namespace
