/*
 * Tests a pressure pad and the spring-mounted fist it fires, in a small arena with a loose cube as
 * the weight. The fixture builds the rig, waits for the pad to rise and starts play. The tests
 * then put the cube or a runner on the pad, or call the fist directly, and let simulated time
 * pass. What they read back is the pad's armed flag and height, the fist's x and the spring's x
 * scale.
 */
#include "HazardArena.h"

#include <gtest/gtest.h>

using hazards::HazardArena;
using hazards::PunchRig;

namespace {

constexpr host::Vector3 PadAt{-4, 0, 0};

struct PunchFixture {
    HazardArena a{0};
    PunchRig rig;
    ObstaclePrefab* cube = nullptr;
    // The fist's centre along its machine's x, at rest and punched out 3 m.
    const float rest, out;
    // The fist's position is its centre, so half its depth is added to the distance of its face;
    // both values are negative because it punches along -x. The arena is declared before rest and
    // out, so its layout already exists when they read it.
    PunchFixture()
        : rest(-a.layout.hazardShapes.punchPad.fistRest - a.layout.hazardShapes.punchPad.fistSize.x / 2),
          out(-3 - a.layout.hazardShapes.punchPad.fistSize.x / 2) {
        a.Begin();
        // The fist rests at x = 2.5 and punches along -x at z = 4, a metre up, its face to x = 0.
        rig = a.MakePuncher(PadAt, {2.5f, 1, 4}, 3, 0.15f);
        cube = &a.MakeBox({-4, 0.5f, -4}, {1, 1, 1});
        a.End();
        a.w.RunFor(0.3f); // the pad rises to armed
        a.Play();
    }
    // Local to the machine, as rest and out are, so the machine's place in the arena does not
    // matter.
    float FistX() const { return rig.fist->GetTransform().LocalPosition().x; }
    float SpringX() const { return rig.spring->GetTransform().LocalScale().x; }
    // Lifts the 1 m cube by half its height so that its underside sits at the given point, and
    // clears its velocity so that no earlier motion carries it off.
    void Push(host::Vector3 at) {
        cube->_rigidbody->SetPosition(at + host::Vector3(0, 0.5f, 0));
        cube->_rigidbody->SetVelocity({});
    }
};

TEST(PunchButton, ACubeFiresTheFistOnceAndItKnocksARunnerOver) {
    PunchFixture f;
    EXPECT_TRUE(f.rig.pad->IsArmed());
    EXPECT_NEAR(f.rig.pad->GetTransform().Position().y, PunchButton::RaisedY, 1e-4f);
    f.a.Place(0, {0.3f, 0, 4});
    f.a.w.Step(5);
    f.Push(PadAt);
    f.a.w.Step(2);
    EXPECT_FALSE(f.rig.pad->IsArmed());
    EXPECT_TRUE(f.rig.fist->IsPunching());
    f.a.w.RunFor(0.14f); // out in 0.15 s from the frame after the press
    EXPECT_NEAR(f.FistX(), f.out, 0.02f);
    // The spring's scale is the share of the 3 m reach: 1 with the fist out, fistRest / 3 at rest.
    EXPECT_NEAR(f.SpringX(), 1, 0.01f);
    EXPECT_NEAR(f.rig.pad->GetTransform().Position().y, PunchButton::PressedY, 0.02f);
    EXPECT_TRUE(f.a.Runner(0).GetComponent<host::Ragdoll>()->IsDown()) << "the fist knocked it over";
    EXPECT_TRUE(f.a.Root(0).ActiveSelf()) << "and killed nobody";
    f.a.w.RunFor(0.2f); // and back in 0.15 s
    EXPECT_NEAR(f.FistX(), f.rest, 1e-3f);
    EXPECT_NEAR(f.SpringX(), f.a.layout.hazardShapes.punchPad.fistRest / 3, 1e-3f);
    EXPECT_FALSE(f.rig.fist->IsPunching());

    // The cube leaves the pad first, so that its return is a new press and not the old contact
    // going on.
    f.Push({-4, 0, -4});
    f.a.w.Step(3);
    f.Push(PadAt);
    f.a.w.Step(3);
    EXPECT_FALSE(f.rig.fist->IsPunching()) << "a fired pad stays fired";
}

TEST(PunchButton, ARunnerOnThePadFiresNothing) {
    PunchFixture f;
    f.a.Place(0, PadAt);
    f.a.w.Step(5);
    EXPECT_TRUE(f.rig.pad->IsArmed());
    EXPECT_FALSE(f.rig.fist->IsPunching());
}

TEST(PunchButton, TheStartScreensRearmRaisesFiredPadsAndRestsTheirFists) {
    PunchFixture f;
    f.Push(PadAt);
    f.a.w.RunFor(0.1f); // the fist on its way out
    f.Push({-4, 0, -4});
    f.a.w.Step(2);
    f.a.levels->ResetParts();
    EXPECT_FALSE(f.rig.pad->IsArmed()) << "the obstacles come back first";
    f.a.w.RunFor(PunchButton::RearmDelay);
    EXPECT_TRUE(f.rig.pad->IsArmed());
    EXPECT_NEAR(f.FistX(), f.rest, 1e-4f);
    EXPECT_NEAR(f.SpringX(), f.a.layout.hazardShapes.punchPad.fistRest / 3, 1e-4f);
    // Half a second outlasts a whole punch, 0.15 s out and 0.15 s back, so a tween that survived
    // the reset would have moved the fist by now.
    f.a.w.RunFor(0.5f);
    EXPECT_NEAR(f.rig.pad->GetTransform().Position().y, PunchButton::RaisedY, 1e-3f);
    EXPECT_NEAR(f.FistX(), f.rest, 1e-4f) << "no tween of the old punch is left";
    f.Push(PadAt);
    f.a.w.Step(2);
    EXPECT_TRUE(f.rig.fist->IsPunching()) << "armed again";
}

TEST(Puncher, ANewPunchTakesOverFromTheOneStillOut) {
    PunchFixture f;
    f.rig.fist->PunchToTarget();
    f.a.w.RunFor(0.08f);
    f.rig.fist->PunchToTarget();
    // The second punch starts at 0.08 s and is due out at 0.23 s. At this check, 0.22 s, the first
    // would be 0.07 s into its return.
    f.a.w.RunFor(0.14f); // the first punch would be on its way back by now
    EXPECT_LT(f.FistX(), f.out + 0.5f);
    f.a.w.RunFor(0.2f);
    EXPECT_NEAR(f.FistX(), f.rest, 1e-3f);
    EXPECT_NEAR(f.SpringX(), f.a.layout.hazardShapes.punchPad.fistRest / 3, 1e-3f);
}

} // namespace
