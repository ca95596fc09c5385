/*
 * Checks when routines start, wait, resume and end. Runner's coroutines write to a log or bump a
 * counter, and the tests move the world forward by frames or seconds and look at what has been
 * written. Routines started on a component end when its object is deactivated or destroyed, while
 * detached ones belong to the scene's runner and end through a cancellation token. Delayed calls
 * are covered too, because they outlive a deactivation that would end a routine.
 */
#include "host/core/Routine.h"
#include "host/core/Scene.h"
#include "host/core/Time.h"
#include "host/testing/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using host::Component;
using host::GameObject;
using host::Routine;
using host::testing::World;

namespace {

class Runner : public Component {
public:
    std::vector<std::string> log;
    int steps = 0;

    Routine Waits(float seconds) {
        log.push_back("begin");
        co_await host::WaitForSeconds(seconds);
        log.push_back("after-game");
    }
    Routine WaitsRealtime(float seconds) {
        co_await host::WaitForSecondsRealtime(seconds);
        log.push_back("after-real");
    }
    // Never finishes by itself, so a routine built from it ends just when something stops it.
    Routine Counts() {
        for (;;) {
            ++steps;
            co_await host::NextFrame{};
        }
    }
    Routine Child() {
        log.push_back("child-begin");
        co_await host::WaitForSeconds(0.1f);
        log.push_back("child-end");
    }
    // The child's first part runs inside the await, so "child-begin" follows "parent-begin"
    // without a frame between them.
    Routine Parent() {
        log.push_back("parent-begin");
        co_await Child();
        log.push_back("parent-end");
    }
    Routine ImmediateChild() {
        log.push_back("quick");
        co_return;
    }
    // A child that ends without waiting must not cost its parent a frame.
    Routine ParentOfImmediate() {
        co_await ImmediateChild();
        log.push_back("parent-same-frame");
    }
    // The routine keeps the pointer, not the value, so the flag has to outlive the wait.
    Routine UntilFlag(const bool* flag) {
        co_await host::WaitUntil([flag] { return *flag; });
        log.push_back("until");
    }
    // Deactivation does not cut a running coroutine short: the code up to the next co_await still
    // runs, and the routine is not resumed after it.
    Routine DeactivatesItself() {
        log.push_back("before");
        GetGameObject().SetActive(false);
        log.push_back("still-runs-to-its-wait");
        co_await host::NextFrame{};
        log.push_back("never");
    }
};

// Declaration order matters: the world comes first, then the object in it, then the component on
// that object. The step in the constructor gets the first frame over before a test begins.
struct Fixture {
    World w;
    GameObject& go = w.Create("Runner");
    Runner& r = go.AddComponent<Runner>();
    Fixture() { w.Step(1); }
    size_t Count(const std::string& s) const {
        return static_cast<size_t>(std::count(r.log.begin(), r.log.end(), s));
    }
};

TEST(Routine, RunsAtOnceUpToItsFirstWaitAndResumesAfterGameTime) {
    Fixture f;
    f.r.log.clear();
    f.r.StartRoutine(f.r.Waits(0.5f));
    EXPECT_EQ(f.r.log, (std::vector<std::string>{"begin"}));
    // 0.45 s is short of the 0.5 s wait; the further 0.1 s below takes it to 0.55 s.
    f.w.RunFor(0.45f);
    EXPECT_EQ(f.Count("after-game"), 0u);
    f.w.RunFor(0.1f);
    EXPECT_EQ(f.Count("after-game"), 1u);
}

TEST(Routine, TimeScaleZeroFreezesGameTimeWaitsButNotRealTimeOnes) {
    Fixture f;
    f.r.StartRoutine(f.r.Waits(0.2f));
    f.r.StartRoutine(f.r.WaitsRealtime(0.2f));
    int counted = f.r.steps;
    f.r.StartRoutine(f.r.Counts());
    host::Time::SetTimeScale(0);
    // At 1/60 s a frame, one second is about 60 frames. That is enough for the 0.2 s real-time
    // wait and for more than 50 counts, while game time stands still.
    f.w.RunFor(1.0f);
    EXPECT_EQ(f.Count("after-game"), 0u);
    EXPECT_EQ(f.Count("after-real"), 1u);
    EXPECT_GT(f.r.steps, counted + 50) << "frame waits go on while frozen";
    host::Time::SetTimeScale(1);
    // The frozen second counted nothing towards the game-time wait, so its whole 0.2 s still has
    // to pass.
    f.w.RunFor(0.25f);
    EXPECT_EQ(f.Count("after-game"), 1u);
}

TEST(Routine, EndsWhenItsObjectIsDeactivatedOrDestroyed) {
    Fixture f;
    auto h = f.r.StartRoutine(f.r.Counts());
    f.w.Step(3);
    EXPECT_TRUE(f.r.IsRoutineRunning(h));
    f.go.SetActive(false);
    // Deactivation ends the routine at once, without waiting for a frame.
    EXPECT_FALSE(f.r.IsRoutineRunning(h));
    int steps = f.r.steps;
    f.go.SetActive(true);
    f.w.Step(3);
    EXPECT_EQ(f.r.steps, steps) << "reactivation does not bring a routine back";

    auto h2 = f.r.StartRoutine(f.r.Counts());
    host::Destroy(f.go);
    f.w.Step(1);
    // Asks the scene's runner, since the component went with its object and f.r must not be used
    // any more.
    EXPECT_FALSE(f.w.GetScene().Routines().IsRunning(h2));
    EXPECT_EQ(f.w.GetScene().Routines().ActiveCount(), 0u);
}

TEST(Routine, DisablingTheComponentAloneKeepsItRunning) {
    Fixture f;
    auto h = f.r.StartRoutine(f.r.Counts());
    // Just the component is switched off; its object stays active, and that is what a routine
    // depends on.
    f.r.SetEnabled(false);
    f.w.Step(2);
    EXPECT_TRUE(f.r.IsRoutineRunning(h));
}

TEST(Routine, DeactivatingItsOwnObjectStopsAtTheNextWait) {
    Fixture f;
    f.r.log.clear();
    f.r.StartRoutine(f.r.DeactivatesItself());
    // Active again before the next frame, yet the routine stays ended, as "never" proves.
    f.go.SetActive(true);
    f.w.Step(3);
    EXPECT_EQ(f.Count("before"), 1u);
    EXPECT_EQ(f.Count("still-runs-to-its-wait"), 1u);
    EXPECT_EQ(f.Count("never"), 0u);
}

TEST(Routine, StartingOnAnInactiveObjectIsRefused) {
    Fixture f;
    f.go.SetActive(false);
    auto h = f.r.StartRoutine(f.r.Counts());
    // A refused start returns an empty handle and leaves a message in the log.
    EXPECT_FALSE(h);
    EXPECT_TRUE(f.w.Logs().Contains("inactive"));
}

TEST(Routine, AwaitingAChildWaitsForItsEnd) {
    Fixture f;
    f.r.log.clear();
    f.r.StartRoutine(f.r.Parent());
    // Both entries are there before any frame has run.
    EXPECT_EQ(f.r.log, (std::vector<std::string>{"parent-begin", "child-begin"}));
    f.w.RunFor(0.2f);
    EXPECT_EQ(f.r.log, (std::vector<std::string>{"parent-begin", "child-begin", "child-end", "parent-end"}));
    f.r.log.clear();
    f.r.StartRoutine(f.r.ParentOfImmediate());
    EXPECT_EQ(f.r.log, (std::vector<std::string>{"quick", "parent-same-frame"}));
}

TEST(Routine, WaitUntilChecksEveryFrame) {
    Fixture f;
    bool flag = false;
    f.r.StartRoutine(f.r.UntilFlag(&flag));
    f.w.Step(5);
    EXPECT_EQ(f.Count("until"), 0u);
    flag = true;
    f.w.Step(1);
    EXPECT_EQ(f.Count("until"), 1u);
}

TEST(Routine, StopRoutineEndsOnlyThatOne) {
    Fixture f;
    auto a = f.r.StartRoutine(f.r.Counts());
    auto b = f.r.StartRoutine(f.r.Counts());
    f.r.StopRoutine(a);
    EXPECT_FALSE(f.r.IsRoutineRunning(a));
    EXPECT_TRUE(f.r.IsRoutineRunning(b));
    f.r.StopAllRoutines();
    EXPECT_FALSE(f.r.IsRoutineRunning(b));
}

TEST(DelayedCall, FiresInGameTimeSurvivesDeactivationAndCancels) {
    Fixture f;
    int fired = 0;
    f.r.Invoke([&] { ++fired; }, 0.3f);
    // Unlike a routine, the delayed call stays pending when its object is deactivated; only the
    // zero time scale holds it back.
    f.go.SetActive(false);
    host::Time::SetTimeScale(0);
    f.w.RunFor(1.0f);
    EXPECT_EQ(fired, 0) << "frozen with the game";
    host::Time::SetTimeScale(1);
    f.w.RunFor(0.35f);
    EXPECT_EQ(fired, 1);

    f.go.SetActive(true);
    f.r.Invoke([&] { ++fired; }, 0.1f);
    EXPECT_TRUE(f.r.IsInvoking());
    f.r.CancelInvokes();
    EXPECT_FALSE(f.r.IsInvoking());
    f.w.RunFor(0.3f);
    EXPECT_EQ(fired, 1);
}

// A free function with no component behind it. It writes through the pointer at each pass, so the
// counter must outlive the routine.
Routine Detached(int* counter) {
    for (;;) {
        ++*counter;
        co_await host::WaitForSecondsRealtime(0.05f);
    }
}

TEST(DetachedRoutine, RunsWhileFrozenAndEndsOnCancel) {
    World w;
    int counter = 0;
    host::CancellationTokenSource source;
    auto h = w.GetScene().Routines().StartDetached(Detached(&counter), source.Token());
    host::Time::SetTimeScale(0);
    w.RunFor(0.5f);
    // A pass every 0.05 s makes about ten in half a second; the bound leaves room for waits that
    // end on a frame boundary.
    EXPECT_GE(counter, 9);
    source.Cancel();
    w.Step(1);
    EXPECT_FALSE(w.GetScene().Routines().IsRunning(h));
    int at = counter;
    w.RunFor(0.5f);
    EXPECT_EQ(counter, at);
}

} // namespace
