/*
 * Checks tweens by stepping a test world a known number of frames and comparing positions, colours
 * and callbacks with values worked out by hand. A tween is made through a static function, shaped
 * by chained setters, and then advanced by the world's frames; the returned handle serves to
 * query, pause or kill it. Frame counts in the tests are durations times 60, so 0.5 s is 30
 * frames. The tests also cover the ways a tween can end: completion, a kill, the loss of its
 * target or link, and the end of the scene.
 */
#include "host/core/Routine.h"
#include "host/core/Time.h"
#include "host/testing/World.h"
#include "host/tween/Tween.h"
#include "host/tween/TweenSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using host::Color;
using host::Ease;
using host::LoopType;
using host::Quaternion;
using host::Tween;
using host::Vector3;
using host::testing::World;

namespace {

// 60 frames a second. A tween made between frames (as here) starts with the next one; one made
// during a frame starts with the frame after.
constexpr float kFrame = 1.0f / 60.0f;

// The order of the members matters: the object is created in the world and the transform is taken
// from the object, and members are initialised from top to bottom.
struct Fixture {
    World world;
    host::GameObject& object = world.Create("Target");
    host::Transform& t = object.GetTransform();
    std::vector<std::string> calls;
};

class Waiter : public host::Component {
public:
    std::vector<std::string> log;
    // Both parameters are taken by value, so they are copied into the coroutine and outlive the
    // call that started it. The logged frame number shows when the wait ended.
    host::Routine WaitFor(Tween tween, std::string name) {
        co_await tween;
        log.push_back(name + "@" + std::to_string(host::Time::FrameCount()));
    }
};

} // namespace

TEST(Tween, MovesAlongItsCurveAndLandsOnTheTarget) {
    Fixture f;
    f.t.SetPosition({1, 0, 0});
    Tween tw = Tween::Move(f.t, {3, 2, 0}, 0.5f).OnComplete([&] { f.calls.push_back("done"); });
    EXPECT_EQ(f.t.Position(), Vector3(1, 0, 0)); // nothing before its first frame
    f.world.Step(15);                            // halfway: quadratic ease-out has covered three quarters
    EXPECT_NEAR(f.t.Position().x, 2.5f, 1e-4f);
    EXPECT_NEAR(f.t.Position().y, 1.5f, 1e-4f);
    // Frame 29 of 30: still active, and no callback yet.
    f.world.Step(14);
    EXPECT_TRUE(tw.IsActive());
    EXPECT_TRUE(f.calls.empty());
    f.world.Step();
    // Compared exactly: the last frame must set the target itself, not a value that rounding left
    // close to it.
    EXPECT_EQ(f.t.Position(), Vector3(3, 2, 0));
    EXPECT_FALSE(tw.IsActive());
    EXPECT_EQ(f.calls, (std::vector<std::string>{"done"}));
    f.world.Step(10);
    EXPECT_EQ(f.calls.size(), 1u);
}

TEST(Tween, GameTimeFreezesAtTimeScaleZeroRealTimeRunsOn) {
    Fixture f;
    auto& other = f.world.Create("Ui").GetTransform();
    Tween game = Tween::LocalMoveX(f.t, 10, 1.0f).SetEase(Ease::Linear);
    Tween real = Tween::LocalMoveX(other, 10, 1.0f).SetEase(Ease::Linear).SetRealTime();
    // Half of the 60 frames that one second takes, so both tweens stand at 5.
    f.world.Step(30);
    EXPECT_NEAR(f.t.LocalPosition().x, 5, 1e-3f);
    host::Time::SetTimeScale(0);
    f.world.Step(20);
    EXPECT_NEAR(f.t.LocalPosition().x, 5, 1e-3f);
    // 50 frames of real time have passed: 10 x 50 / 60 is about 8.33, while the other tween is
    // still at 5.
    EXPECT_NEAR(other.LocalPosition().x, 10 * 50 * kFrame, 1e-3f);
    f.world.Step(10);
    EXPECT_FALSE(real.IsActive());
    EXPECT_TRUE(game.IsActive());
    host::Time::SetTimeScale(1);
    // The 30 frames that were left before the freeze bring it exactly to its end, so the frozen
    // time was not counted.
    f.world.Step(30);
    EXPECT_EQ(f.t.LocalPosition().x, 10.0f);
}

TEST(Tween, LoopsRestartOrGoThereAndBack) {
    struct Case {
        const char* name;
        int loops;
        LoopType type;
        int frames;
        float x; // local x then (linear 0 -> 1 over 0.5 s)
        bool active;
    };
    // One cycle is 30 frames. Frame 36 is 6 into the second cycle, 6 / 30 = 0.2; frame 45 of a
    // yoyo is 15 into the way back, 1 - 0.5. A count of -1 never ends: 6000 frames are 200 whole
    // cycles, an even number, so 15 more are halfway out again.
    const Case cases[] = {
        {"restart: into the second cycle", 3, LoopType::Restart, 36, 0.2f, true},
        {"restart: the last cycle", 3, LoopType::Restart, 87, 0.9f, true},
        {"restart: ends at the end", 3, LoopType::Restart, 90, 1.0f, false},
        {"yoyo: on the way back", 2, LoopType::Yoyo, 45, 0.5f, true},
        {"yoyo: even count ends at the start", 2, LoopType::Yoyo, 60, 0.0f, false},
        {"yoyo: odd count ends at the end", 3, LoopType::Yoyo, 90, 1.0f, false},
        {"endless yoyo keeps going", -1, LoopType::Yoyo, 6000 + 15, 0.5f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        int completions = 0;
        Tween tw =
            Tween::LocalMoveX(f.t, 1, 0.5f).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnComplete([&] {
                ++completions;
            });
        f.world.Step(c.frames);
        EXPECT_NEAR(f.t.LocalPosition().x, c.x, 1e-3f);
        EXPECT_EQ(tw.IsActive(), c.active);
        // The callback belongs to the whole tween, not to each cycle, so three loops still give
        // one call.
        EXPECT_EQ(completions, c.active ? 0 : 1);
    }
}

TEST(Tween, OneAxisAndScaleLeaveTheRestAlone) {
    Fixture f;
    f.t.SetLocalScale({2, 3, 4});
    f.t.SetLocalPosition({5, 6, 7});
    // The returned handle is dropped here; the tween runs on without it.
    Tween::ScaleX(f.t, 1, 0.1f);
    Tween::LocalMoveY(f.t, 0, 0.1f);
    // Something else moves x meanwhile; the y tween does not put it back.
    f.world.Step(3);
    // Passes the current y back unchanged so that just x is disturbed, three frames into the six
    // of the tween.
    f.t.SetLocalPosition({9, f.t.LocalPosition().y, 7});
    f.world.Step(10);
    EXPECT_EQ(f.t.LocalScale(), Vector3(1, 3, 4));
    EXPECT_EQ(f.t.LocalPosition(), Vector3(9, 0, 7));
}

TEST(Tween, CompletionMayStartTheWayBack) {
    // A punch: out over `speed`, then back over `speed`.
    Fixture f;
    const float speed = 0.25f;
    bool back = false;
    // Both callbacks capture locals of the test by reference, and these outlive the steps below.
    // Each leg takes 15 frames.
    Tween::LocalMoveX(f.t, -2, speed).OnComplete([&] {
        Tween::LocalMoveX(f.t, 0, speed).OnComplete([&] { back = true; });
    });
    f.world.Step(15);
    EXPECT_EQ(f.t.LocalPosition().x, -2.0f);
    EXPECT_FALSE(back);
    f.world.Step(15); // the way back was made during a frame: it starts with the next one
    EXPECT_TRUE(back);
    EXPECT_EQ(f.t.LocalPosition().x, 0.0f);
}

TEST(Tween, KillEndsWithOrWithoutItsEnd) {
    Fixture f;
    auto& second = f.world.Create("Second");
    int done = 0;
    Tween a = Tween::LocalMoveX(f.t, 4, 1.0f).OnComplete([&] { ++done; });
    Tween b = Tween::Scale(second.GetTransform(), 3.0f, 1.0f).SetLoops(2, LoopType::Yoyo).OnComplete([&] {
        ++done;
    });
    f.world.Step(10);
    // Ten frames in, somewhere on the curve (about 1.22). It is read before the kill and serves as
    // the value that must not change afterwards.
    const float x = f.t.LocalPosition().x;
    a.Kill();
    f.world.Step(10);
    EXPECT_EQ(f.t.LocalPosition().x, x);
    EXPECT_EQ(done, 0);
    b.Kill(true); // there and back: its end is where it began
    EXPECT_EQ(second.GetTransform().LocalScale(), Vector3(1, 1, 1));
    EXPECT_EQ(done, 1);
    // The tween is already over, so a second kill must not call back again.
    b.Kill(true);
    EXPECT_EQ(done, 1);

    Tween::LocalMoveZ(f.t, 5, 1.0f).OnComplete([&] { ++done; });
    Tween::LocalMoveY(f.t, 6, 1.0f);
    // No frame runs between making these two and killing them, yet y and z reach their ends at
    // once. The x tween killed earlier is not counted and x stays put; just one of the two has a
    // callback, so the count rises by one.
    EXPECT_EQ(Tween::KillTweensOf(f.object, true), 2);
    EXPECT_EQ(f.t.LocalPosition(), Vector3(x, 6, 5));
    EXPECT_EQ(done, 2);
}

TEST(Tween, RoutinesAwaitCompletionOrKill) {
    Fixture f;
    auto& w = f.object.AddComponent<Waiter>();
    Tween slow = Tween::LocalMoveX(f.t, 1, 0.5f);
    Tween killed = Tween::LocalMoveY(f.t, 1, 5.0f);
    const long start = host::Time::FrameCount();
    w.StartRoutine(w.WaitFor(slow, "slow"));
    w.StartRoutine(w.WaitFor(killed, "killed"));
    // The kill falls between frames start+5 and start+6, so the waiting routine goes on in the
    // latter.
    f.world.Step(5);
    killed.Kill();
    f.world.Step(40);
    // Finished in the tweens of frame start+30; the routine resumes in the next routine step.
    EXPECT_EQ(w.log, (std::vector<std::string>{"killed@" + std::to_string(start + 6),
                                               "slow@" + std::to_string(start + 31)}));
    // StartRoutine runs the body at once up to its first real wait. With nothing to wait for, the
    // entry is there before another frame passes, at 5 + 40 = 45.
    w.StartRoutine(w.WaitFor(slow, "over")); // already over: no wait at all
    EXPECT_EQ(w.log.back(), "over@" + std::to_string(start + 45));
}

TEST(Tween, EndsQuietlyWithItsTargetOrLink) {
    Fixture f;
    auto& group = f.world.Create("Group");
    // Sits on a third object, so that it outlives the two destroyed below and can still be
    // resumed.
    auto& w = f.world.Create("Waiter").AddComponent<Waiter>();
    float alpha = 1;
    int done = 0;
    Tween move = Tween::LocalMoveX(f.t, 1, 0.5f).OnComplete([&] { ++done; });
    // Built from a getter and a setter alone, this tween knows no object; the link ties its life
    // to the group.
    Tween fade = Tween::To([&] { return alpha; }, [&](float a) { alpha = a; }, 0.0f, 0.5f)
                     .SetLink(group)
                     .OnComplete([&] { ++done; });
    w.StartRoutine(w.WaitFor(move, "move"));
    f.world.Step(10);
    EXPECT_LT(alpha, 1.0f);
    f.world.GetScene().Destroy(f.object);
    f.world.GetScene().Destroy(group);
    f.world.Step(); // the objects go at the end of this frame
    // Read after the step, since the fade may still move during the frame in which the group goes.
    const float seen = alpha;
    f.world.Step(40);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(fade.IsActive());
    EXPECT_EQ(alpha, seen);
    EXPECT_EQ(done, 0);
    // A tween that ends quietly still releases whoever awaits it, though its callback is not
    // called.
    EXPECT_EQ(w.log.size(), 1u);
}

TEST(Tween, ColourRotationAndStartValues) {
    Fixture f;
    Color c = Color::white();
    Tween::To([&] { return c; }, [&](Color v) { c = v; }, Color(1, 1, 1, 0), 0.5f).SetEase(Ease::Linear);
    Tween::LocalRotate(f.t, Vector3(0, 90, 0), 0.5f).SetEase(Ease::Linear);
    float v = -1;
    Tween::Value(10, 20, 0.5f, [&](float x) { v = x; }).SetEase(Ease::Linear).SetDelay(0.5f);
    f.world.Step(15);
    EXPECT_NEAR(c.a, 0.5f, 1e-4f);
    EXPECT_EQ(c.r, 1.0f);
    EXPECT_NEAR(f.t.LocalEulerAngles().y, 45, 1e-2f);
    EXPECT_EQ(v, -1.0f); // still in its delay
    // Frame 45: 30 frames of delay and 15 of the 30 that move, so halfway from 10 to 20.
    f.world.Step(30);
    EXPECT_NEAR(v, 15, 1e-3f);
    EXPECT_EQ(f.t.LocalRotation(), Quaternion::Euler(0, 90, 0));

    // The start value is read when the delay ends, not when the tween was made.
    Tween::LocalMoveX(f.t, 10, 0.5f).SetDelay(0.25f).SetEase(Ease::Linear);
    f.t.SetLocalPosition({6, 0, 0});
    // 15 frames of delay, then half the way from 6 to 10, which is 8. A start value taken at
    // creation would have given 5.
    f.world.Step(15 + 15);
    EXPECT_NEAR(f.t.LocalPosition().x, 8, 1e-3f);
}

TEST(Tween, PausedTweensHoldAndAnEndedSceneTakesItsTweens) {
    // Declared outside the block so that the handle outlives the world it came from.
    Tween kept;
    {
        Fixture f;
        kept = Tween::LocalMoveX(f.t, 1, 0.5f);
        f.world.Step(5);
        kept.Pause();
        const float x = f.t.LocalPosition().x;
        f.world.Step(60);
        EXPECT_EQ(f.t.LocalPosition().x, x);
        EXPECT_TRUE(kept.IsActive());
        EXPECT_FALSE(kept.IsPlaying());
        kept.Play();
        f.world.Step(30);
        EXPECT_EQ(f.t.LocalPosition().x, 1.0f);
        kept = Tween::LocalMoveX(f.t, 2, 0.5f);
        // The first tween has finished and left the system, so just the new one counts.
        EXPECT_EQ(f.world.GetScene().GetSystem<host::TweenSystem>().ActiveCount(), 1u);
    }
    EXPECT_FALSE(kept.IsActive());
    kept.Kill(true); // harmless
}
