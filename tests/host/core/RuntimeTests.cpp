/*
 * Checks that the state behind the static calls of Time, Screen, Application, Random and Log
 * belongs to a Runtime. Making one puts it in charge with default settings, and when it ends the
 * newest one still alive takes over again. The tests nest runtimes by scope, end two of them out
 * of order and nest whole worlds, reading the state through the statics before and after.
 */
#include "host/core/Runtime.h"

#include "host/core/Application.h"
#include "host/core/Log.h"
#include "host/core/Random.h"
#include "host/core/Scene.h"
#include "host/core/Time.h"
#include "host/render/Screen.h"
#include "host/testing/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace host;
using host::testing::World;

namespace {

// What one runtime's state looks like from the static calls.
struct Seen {
    float timeScale;
    int screenWidth;
    std::string dataPath;
    bool deterministic;
    bool operator==(const Seen&) const = default;
};
// A field added to Seen must be filled here as well; its comparison then comes by itself.
Seen Look() {
    return {Time::TimeScale(), Screen::Width(), Application::PersistentDataPath(), Random::IsDeterministic()};
}

TEST(Runtime, ANewOneStartsFromTheDefaultsAndTheOuterOneComesBackWhenItEnds) {
    Runtime outer;
    // Read before anything is changed, so the test holds whatever the defaults are.
    const Seen defaults = Look();
    Time::SetTimeScale(0.5f);
    Screen::SetSize(800, 600);
    Application::SetPersistentDataPath("/outer");
    Random::SetDeterministic(true);
    Random::InitState(7);
    const Seen changed = Look();
    // Drawn from a copy, so the outer generator stays where it is. If the inner seeding or draw
    // touched it, the real draw after the block would give another number.
    const uint32_t outerDraw = Pcg32(Random::Generator()).Next(); // the outer's next draw, not taken
    {
        Runtime inner;
        EXPECT_EQ(Look(), defaults);
        Time::SetTimeScale(2);
        Screen::SetSize(100, 100);
        Random::InitState(99);
        Random::Range(0, 10);
    }
    EXPECT_EQ(Look(), changed);
    EXPECT_EQ(Random::Generator().Next(), outerDraw);
}

TEST(Runtime, LogSinksAndCapturesBelongToTheirRuntime) {
    Runtime outer;
    LogCapture outerLog;
    {
        Runtime inner;
        LogCapture innerLog;
        Log::Warning("inside");
        EXPECT_TRUE(innerLog.Has("inside"));
    }
    Log::Warning("outside");
    EXPECT_FALSE(outerLog.Has("inside"));
    EXPECT_TRUE(outerLog.Has("outside"));
}

TEST(Runtime, OneThatEndsOutOfTurnLeavesTheNewestCurrent) {
    Runtime base;
    Application::SetPersistentDataPath("/base");
    auto first = std::make_unique<Runtime>();
    Application::SetPersistentDataPath("/first");
    auto second = std::make_unique<Runtime>();
    Application::SetPersistentDataPath("/second");
    // Ends while second is current, so the current runtime must not change.
    first.reset();
    EXPECT_EQ(Application::PersistentDataPath(), "/second");
    second.reset(); // comes back past the one already gone
    EXPECT_EQ(Application::PersistentDataPath(), "/base");
}

TEST(Runtime, PartsGoNewestFirstAndMayStillReachTheOthers) {
    // Static because the destructors of local structs can't reach the test's ordinary locals;
    // cleared next so that a repeated run starts empty.
    static std::vector<std::string> gone;
    gone.clear();
    struct Older {
        int value = 5;
        ~Older() { gone.push_back("older"); }
    };
    struct Newer {
        // Works if the runtime is still current while its parts go and Older is still alive.
        // Seeing 6 proves it is the same Older; one made afresh would say 5.
        ~Newer() { gone.push_back("newer saw " + std::to_string(Runtime::Current().Part<Older>().value)); }
    };
    {
        Runtime r;
        r.Part<Older>().value = 6;
        r.Part<Newer>();
        EXPECT_EQ(&r.Part<Older>(), r.Find<Older>());
    }
    EXPECT_EQ(gone, (std::vector<std::string>{"newer saw 6", "older"}));
}

// A world made inside another (a test's own world inside a run's) takes nothing of the outer one's
// objects or scene, and hands them back whole.
TEST(Runtime, AWorldInsideAWorldLeavesTheOuterScenesObjectsAndFrameCount) {
    World outer;
    GameObject& kept = outer.Create("Kept");
    Ref<GameObject> keptRef(kept);
    outer.Step(3);
    {
        World inner;
        EXPECT_EQ(Scene::Current(), &inner.GetScene());
        EXPECT_EQ(Time::FrameCount(), 0);
        EXPECT_EQ(inner.GetScene().Find("Kept"), nullptr);
        // Enough objects to disturb keptRef if the two worlds shared their object slots.
        for (int i = 0; i < 50; ++i)
            inner.Create("Filler");
        inner.Step(2);
    }
    EXPECT_EQ(Scene::Current(), &outer.GetScene());
    EXPECT_EQ(keptRef.Get(), &kept);
    // Still the outer's own three frames, without the inner world's two.
    EXPECT_EQ(Time::FrameCount(), 3);
    outer.Step();
    EXPECT_EQ(Time::FrameCount(), 4);
}

} // namespace
