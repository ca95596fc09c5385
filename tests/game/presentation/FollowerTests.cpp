/*
 * Checks how a follower trails its target and how a recorder keeps a short history of its object's
 * positions. A test sets the fields by hand, places the target, steps whole frames and compares
 * the result with one worked out from the speed, limits and offset in play. The first frame also
 * initialises the follower, which can change its offset, so fields that matter to that are set
 * before it. Fixture supplies a ready pair; the tests of the offset and of a missing target build
 * their own world.
 */
#include "presentation/Follower.h"
#include "presentation/PositionRecorder.h"

#include "host/core/Time.h"
#include "host/testing/World.h"

#include <gtest/gtest.h>

namespace {
using namespace host;

struct Fixture {
    explicit Fixture(float frameTime = 1.0f / 60.0f) : w(Options(frameTime)) {
        follower.Target = &target;
        // Both start at z 0, so the offset's z is the starting distance, not lowered by 0.8.
        follower.AddInitialDistanceZToZOffset = true;
        follower.FollowRotation = false;
        follower.Type = Follower::FollowType::World;
    }
    static host::testing::World::Options Options(float frameTime) {
        host::testing::World::Options o;
        o.frameTime = frameTime;
        return o;
    }
    // Declared first because members are initialised in declaration order and the two below are
    // created in it.
    host::testing::World w;
    GameObject& target = w.Create("Target");
    Follower& follower = w.Create("Follower").AddComponent<Follower>();
    Vector3 At() const { return follower.GetTransform().Position(); }
    void Put(Vector3 p) { target.GetTransform().SetPosition(p); }
};

TEST(Follower, InterpolationMovesAShareOfTheWayThatTheFrameTimeGivesClampedToAJump) {
    struct Case {
        const char* name;
        float frameTime;
        float x; // after one frame towards x = 6
    };
    // A sixth in 1/60 second is a rate of 10 a second. At 0.2 seconds that rate gives a share of
    // 2, which is cut to 1, so the follower lands on 6 rather than overshooting to 12.
    const Case cases[] = {{"60 frames a second: a sixth", 1.0f / 60, 1}, {"5 a second: at once", 0.2f, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(c.frameTime);
        f.Put({6, 0, 0});
        f.w.Step();
        EXPECT_NEAR(f.At().x, c.x, 1e-4f);
    }
}

TEST(Follower, MaximumDistanceNeverLetsItFallFartherBehind) {
    Fixture f;
    f.follower.FollowPositionSpeed = 6; // a tenth of the way at 60 frames a second: 1 of 10
    f.follower.UseMaximumDistance = true;
    f.follower.MaximumDistance = 3;
    f.Put({10, 0, 0});
    f.w.Step();
    // The tenth alone would leave it at 1, which is 9 behind; the limit of 3 brings it up to 10 -
    // 3 = 7.
    EXPECT_NEAR(f.At().x, 7, 1e-4f);
}

TEST(Follower, MinimumDistanceWithoutInterpolationStillFollowsOutsideTheDeadZone) {
    Fixture f;
    f.follower.InterpolatePosition = false;
    f.follower.UseMinimumDistanceBeforeFollow = true;
    f.follower.MinimumDistanceBeforeFollow = 1;
    f.Put({5, 0, 0});
    f.w.Step();
    EXPECT_NEAR(f.At().x, 5, 1e-4f);
    f.Put({5.5f, 0, 0}); // inside the dead zone: stays
    f.w.Step();
    EXPECT_NEAR(f.At().x, 5, 1e-4f);
    f.Put({7, 0, 0});
    f.w.Step();
    EXPECT_NEAR(f.At().x, 7, 1e-4f);
}

TEST(Follower, MinimumDistanceWithInterpolationStopsWhenTheStepWouldLeaveLessThanIt) {
    Fixture f;
    f.follower.UseMinimumDistanceBeforeFollow = true;
    f.follower.MinimumDistanceBeforeFollow = 1;
    f.Put({3, 0, 0});
    f.w.Step(120);
    // Each frame goes a sixth of the gap; it stops once five sixths of the gap are below 1.
    const float gap = 3 - f.At().x;
    // The gap runs 3, 2.5, 2.08, 1.74, 1.45, 1.21, 1.005; one more step would leave 0.84, so it
    // rests there. The upper bound is 1.2 because five sixths of that is exactly 1.
    EXPECT_GE(gap, 1 - 1e-4f);
    EXPECT_LT(gap, 1.2f);
}

TEST(Follower, OffsetTakesFlaggedStartingDistancesAndAnUnflaggedZIsLoweredAtEveryInitialisation) {
    host::testing::World w;
    GameObject& target = w.Create("Target");
    target.GetTransform().SetPosition({1, 1, 1});
    Follower& f = w.Create("Follower").AddComponent<Follower>();
    f.GetTransform().SetPosition({4, 3, 9});
    f.Target = &target;
    f.Offset = {0, 2, 5};
    // Keeps the follower in place, so its distances of 3, 2 and 8 from the target are the same at
    // each initialisation.
    f.FollowPosition = false;
    w.Step();
    EXPECT_EQ(f.Offset, (Vector3{0, 2, 4.2f}));
    f.AddInitialDistanceXToXOffset = true;
    f.Initialization();
    // x takes the distance 4 - 1 = 3, while z, still unflagged, loses another 0.8 after the first
    // frame took it from 5 to 4.2.
    EXPECT_EQ(f.Offset, (Vector3{3, 2, 3.4f}));
    f.AddInitialDistanceYToYOffset = true;
    f.AddInitialDistanceZToZOffset = true;
    f.Initialization();
    // A flagged distance replaces the offset and is not added to it: y stays 2 and not 4, and z
    // becomes 9 - 1 = 8 and not 11.4.
    EXPECT_EQ(f.Offset, (Vector3{3, 2, 8}));
}

TEST(Follower, WithoutATargetNothingMovesAndTheOffsetStays) {
    host::testing::World w;
    Follower& f = w.Create("Follower").AddComponent<Follower>();
    f.Type = Follower::FollowType::World;
    f.Offset = {0, 2, 5};
    f.GetTransform().SetPosition({1, 2, 3});
    w.Step(3);
    // z is still 5: without a target even the 0.8 is not taken off.
    EXPECT_EQ(f.Offset, (Vector3{0, 2, 5}));
    EXPECT_EQ(f.GetTransform().Position(), (Vector3{1, 2, 3}));
}

TEST(Follower, AxesNotFollowedHoldTheInitialPositionThatStartFollowingReadsAgain) {
    Fixture f;
    f.follower.InterpolatePosition = false;
    f.follower.FollowPositionY = false;
    f.follower.GetTransform().SetPosition({0, 4, 0});
    f.Put({2, 9, 0});
    f.w.Step();
    EXPECT_EQ(f.At(), (Vector3{2, 4, 0}));
    f.follower.StopFollowing();
    f.Put({5, 9, 0});
    f.w.Step();
    EXPECT_EQ(f.At(), (Vector3{2, 4, 0}));
    // Moved while stopped. This y of 6 becomes the held height only because StartFollowing reads
    // the position again; with the old one it would go back to 4.
    f.follower.GetTransform().SetPosition({2, 6, 0});
    f.follower.StartFollowing();
    f.w.Step();
    EXPECT_EQ(f.At(), (Vector3{5, 6, 0}));
}

TEST(Follower, RotationTurnsAShareOfTheWayOrSnaps) {
    for (bool interpolate : {true, false}) {
        SCOPED_TRACE(interpolate ? "interpolated" : "snapped");
        Fixture f;
        f.follower.FollowPosition = false;
        f.follower.FollowRotation = true;
        f.follower.InterpolateRotation = interpolate;
        const Quaternion turned = Quaternion::Euler(0, 90, 0);
        f.target.GetTransform().SetRotation(turned);
        f.w.Step();
        const Quaternion want =
            interpolate ? Quaternion::Lerp(Quaternion::identity(), turned, 10.0f / 60) : turned;
        EXPECT_NEAR(Quaternion::Angle(f.follower.GetTransform().Rotation(), want), 0, 0.01f);
    }
}

TEST(Follower, LocalTypeMeasuresFromTheLocalPositionAndMovesAlongItsOwnAxes) {
    Fixture f;
    GameObject& parent = f.w.Create("Rig");
    parent.GetTransform().SetPosition({10, 0, 0});
    f.follower.GetTransform().SetParent(&parent.GetTransform(), false);
    f.follower.Type = Follower::FollowType::Local;
    f.follower.InterpolatePosition = false;
    f.Put({3, 0, 0});
    f.w.Step();
    // The follower stands at local 0 and world 10. Measured from local 0 the target at 3 is 3
    // away, and it moves by that; measured from the world position it would end at local -7.
    EXPECT_EQ(f.follower.GetTransform().LocalPosition(), (Vector3{3, 0, 0}));
}

TEST(Follower, UpdateModeChoosesTheMomentAndAPhysicsStepOnlyFollowsWhenOneRuns) {
    struct Case {
        const char* name;
        Follower::Modes mode;
        bool movesWhileFrozen; // no physics step runs at time scale 0
    };
    const Case cases[] = {{"per frame", Follower::Modes::PerFrame, true},
                          {"per physics step", Follower::Modes::PerPhysicsStep, false},
                          {"after frame updates", Follower::Modes::AfterFrameUpdates, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.follower.UpdateMode = c.mode;
        f.follower.InterpolatePosition = false;
        // Lets the follower initialise before time stops, so the frozen frame shows only whether
        // this mode runs.
        f.w.Step();
        Time::SetTimeScale(0);
        f.Put({4, 0, 0});
        f.w.Step();
        EXPECT_EQ(f.At().x, c.movesWhileFrozen ? 4 : 0);
        // Time is shared by all worlds, so the scale has to be back at 1 before the next case. The
        // frames that follow give the physics mode a step to catch up in.
        Time::SetTimeScale(1);
        f.w.Step(3);
        EXPECT_EQ(f.At().x, 4);
    }
}

TEST(PositionRecorder, KeepsTheNewestPositionsFirstAndStartsAgainWhenEnabled) {
    host::testing::World w;
    PositionRecorder& r = w.Create("Recorder").AddComponent<PositionRecorder>();
    r._maxHistory = 3;
    for (int frame = 1; frame <= 5; ++frame) {
        r.GetTransform().SetPosition({static_cast<float>(frame), 0, 0});
        w.Step();
    }
    EXPECT_EQ(r.PositionHistory(), (std::vector<Vector3>{{5, 0, 0}, {4, 0, 0}, {3, 0, 0}}));
    r.SetEnabled(false);
    r.SetEnabled(true);
    EXPECT_TRUE(r.PositionHistory().empty());
    w.Step();
    EXPECT_EQ(r.PositionHistory(), (std::vector<Vector3>{{5, 0, 0}}));
}

TEST(PositionRecorder, AHistoryOfZeroOrLessKeepsNothing) {
    for (int max : {0, -2}) {
        SCOPED_TRACE(max);
        host::testing::World w;
        PositionRecorder& r = w.Create("Recorder").AddComponent<PositionRecorder>();
        r._maxHistory = max;
        w.Step(3);
        EXPECT_TRUE(r.PositionHistory().empty());
        // A limit of 0 is accepted silently; a negative one warns once, not once for each of the
        // three frames.
        EXPECT_EQ(w.Logs().Count(LogLevel::Warning), max < 0 ? 1 : 0);
    }
}

} // namespace
