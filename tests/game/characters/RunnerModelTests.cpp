/*
 * Checks the runner's jointed figure in two ways. Evaluate is called directly with a state, time
 * and speed, and the joint angles it returns are compared; then figures in a live arena are built,
 * copied, knocked over and disturbed to see that the joints follow the pose. The arena tests step
 * at least one frame before touching the joints, because the figure is built when the runner is
 * first shown.
 */
#include "LevelArena.h"

#include "characters/RunnerModel.h"
#include "host/core/Object.h"

#include <gtest/gtest.h>

#include <cstring>

using arena::LevelArena;
using Pose = RunnerModel::Pose;

namespace {

// Sums the difference in lift and the angle differences of all joints, so one number covers a
// whole pose. Angles are subtracted as plain numbers: 350 and -10 degrees count as 360 apart.
float Distance(const Pose& a, const Pose& b) {
    float d = std::fabs(a.lift - b.lift);
    for (size_t j = 0; j < RunnerModel::JointCount; ++j)
        d += (a.euler[j] - b.euler[j]).Magnitude();
    return d;
}

// One t serves as both normalised time and seconds, as if each clip lasted 1 s; a pose of -1 means
// none.
RunnerModel::PoseInput In(std::string_view state, float t, int pose = -1, float speed = 5) {
    RunnerModel::PoseInput in;
    in.state = state;
    in.normalizedTime = t;
    in.seconds = t;
    in.speed = speed;
    in.victoryPose = pose;
    return in;
}

TEST(RunnerModel, TheTenVictoryPosesReadApart) {
    std::vector<Pose> poses;
    for (int n = 1; n <= 10; ++n)
        poses.push_back(RunnerModel::Evaluate(RunnerModel::Kind::Runner, In("Pose", 0.3f, n)));
    const Pose idle = RunnerModel::Evaluate(RunnerModel::Kind::Runner, In("Idle", 0.3f));
    for (size_t i = 0; i < poses.size(); ++i) {
        EXPECT_GT(Distance(poses[i], idle), 60) << "pose " << i + 1 << " is more than standing";
        // k stays below i, so each of the 45 pairs is compared once.
        for (size_t k = 0; k < i; ++k)
            EXPECT_GT(Distance(poses[i], poses[k]), 40) << "poses " << k + 1 << " and " << i + 1;
    }
}

TEST(RunnerModel, TheStrideFollowsTheSpeedAndTheFallFollowsTheSideItLiesOn) {
    auto stride = [](float speed) {
        const Pose p = RunnerModel::Evaluate(RunnerModel::Kind::Runner, In("Run", 0.25f, -1, speed));
        return p.euler[RunnerModel::HipR].x - p.euler[RunnerModel::HipL].x;
    };
    EXPECT_LT(stride(2), stride(5));
    EXPECT_LT(stride(5), stride(6.5f));

    RunnerModel::PoseInput fall = In("Fall", 0.8f);
    const float prone = RunnerModel::Evaluate(RunnerModel::Kind::Runner, fall).euler[RunnerModel::Root].x;
    // Only onBack changes between the two calls, so the opposite sign of the root's pitch comes
    // from it.
    fall.onBack = true;
    const float supine = RunnerModel::Evaluate(RunnerModel::Kind::Runner, fall).euler[RunnerModel::Root].x;
    EXPECT_GT(prone, 80) << "face down";
    EXPECT_LT(supine, -80) << "on its back";
    for (const char* getUp : {"GetUpProne", "GetUpSupine"}) {
        SCOPED_TRACE(getUp);
        const Pose start = RunnerModel::Evaluate(RunnerModel::Kind::Runner, In(getUp, 0));
        // 1.2 lies past the end of a clip of normalised length 1, so the standing pose has to hold
        // there.
        const Pose end = RunnerModel::Evaluate(RunnerModel::Kind::Runner, In(getUp, 1.2f));
        EXPECT_GT(std::fabs(start.euler[RunnerModel::Root].x), 80) << "it starts lying";
        EXPECT_NEAR(end.euler[RunnerModel::Root].x, 0, 1e-3f) << "and ends standing";
    }
}

// A runner as the game builds it, with its figure; the template copy is what the bots are made of.
TEST(RunnerModel, ACopyCarriesItsOwnFigureAndItsEventsReachTheRunnersHooks) {
    LevelArena a(0);
    Player& me = a.Runner(0);
    // The builder gives the player's copy its ring; the copy builds its figure as it is created,
    // when the start screen first shows it.
    RunnerModel& model = *me.GetComponent<RunnerModel>();
    a.w.Step(1);
    ASSERT_TRUE(model.IsBuilt());
    const int children = me.GetTransform().ChildCount();
    // A second Build must not add the parts again, which the child count would show.
    model.Build();
    EXPECT_EQ(me.GetTransform().ChildCount(), children) << "built once";
    EXPECT_NE(model._ring.Get(), nullptr) << "the player's runner stands on a ring";

    host::GameObject& copy = a.w.GetScene().Instantiate(a.Root(0));
    RunnerModel* copied = copy.GetComponentInChildren<RunnerModel>();
    ASSERT_NE(copied, nullptr);
    for (size_t j = 0; j < RunnerModel::JointCount; ++j) {
        ASSERT_NE(copied->_joints[j].Get(), nullptr);
        // A joint pointer carried over as it stood would make the copy pose the first runner's
        // figure.
        EXPECT_NE(copied->_joints[j].Get(), model._joints[j].Get()) << "joint " << j << " is the copy's";
    }

    // The ragdoll's hit reaches PlayHitSound: a light haptic.
    a.Play();
    a.w.Step(2);
    me._ragdoll->KnockOver({0, 0, 1}, 20);
    a.w.Step(1);
    EXPECT_EQ(a.Events("haptic").size(), 1u);
    // Falling tips the figure over.
    a.w.RunFor(0.5f);
    // The y of the up vector is 1 upright and 0 lying flat; below 0.3 means tipped by more than
    // about 72 degrees.
    const host::Vector3 up = model._joints[RunnerModel::Root]->Up();
    EXPECT_LT(up.y, 0.3f) << "the figure lies on the floor";
}

TEST(RunnerModel, AJointTurnedByAnythingElseIsPosedAgain) {
    // A joint whose angles stay is not turned again, unless its rotation is no longer the pose's.
    LevelArena a(0);
    RunnerModel& model = *a.Runner(0).GetComponent<RunnerModel>();
    a.w.Step(30);
    host::Transform& elbow = *model._joints[RunnerModel::ElbowL];
    const host::Quaternion posed = elbow.LocalRotation();
    a.w.Step(1);
    // Compared bit for bit, so even a rounding difference counts as a changed rotation.
    auto same = [](host::Quaternion p, host::Quaternion q) { return std::memcmp(&p, &q, sizeof p) == 0; };
    ASSERT_TRUE(same(elbow.LocalRotation(), posed)) << "the idle elbow holds still";
    // The pose's own angles stay the same here, so comparing those alone would leave the elbow at
    // 90 degrees.
    elbow.SetLocalRotation(host::Quaternion::Euler(0, 90, 0));
    a.w.Step(1);
    EXPECT_TRUE(same(elbow.LocalRotation(), posed));
}

} // namespace
