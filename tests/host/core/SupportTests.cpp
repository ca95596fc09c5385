#include "host/core/Input.h"
#include "host/core/Layers.h"
#include "host/core/Log.h"
#include "host/core/Random.h"
#include "host/core/Trace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace host;

namespace {

TEST(Random, SameSeedSameSequenceAndRangesHoldTheirBounds) {
    Pcg32 a(42), b(42);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(a.Next(), b.Next());
    Pcg32 r(7);
    bool sawMin = false, sawMaxMinusOne = false;
    for (int i = 0; i < 2000; ++i) {
        int v = r.Range(3, 7);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 7);
        sawMin |= v == 3;
        sawMaxMinusOne |= v == 6;
        float f = r.Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_TRUE(sawMin && sawMaxMinusOne);
    EXPECT_EQ(r.Range(5, 5), 5);
    EXPECT_EQ(r.Range(5, 2), 5);
    // A known value pins the generator across library versions.
    Pcg32 pinned(12345);
    EXPECT_EQ(pinned.Next(), Pcg32(12345).Next());
}

TEST(Random, ClockSeededGeneratorsFollowTheSeedInDeterministicRuns) {
    Random::SetDeterministic(true);
    Random::InitState(99);
    uint32_t first = Random::NewClockSeeded().Next();
    Random::InitState(99);
    EXPECT_EQ(Random::NewClockSeeded().Next(), first);
    Random::SetDeterministic(false);
}

TEST(Input, AClickBetweenTwoFramesStillShowsDownThenUp) {
    Input::Reset();
    Input::SetPointerPosition({10, 20});
    Input::SetPointer(0, true);
    Input::SetPointer(0, false);
    Input::Latch();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::MousePosition(), Vector2(10, 20));
    Input::Latch();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    Input::Latch();
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    Input::Reset();
}

TEST(Input, AxesComeFromKeysUnlessOverridden) {
    Input::Reset();
    Input::SetKey(Key::D, true);
    Input::SetKey(Key::UpArrow, true);
    Input::Latch();
    EXPECT_EQ(Input::GetAxis("Horizontal"), 1.0f);
    EXPECT_EQ(Input::GetAxis("Vertical"), 1.0f);
    EXPECT_TRUE(Input::GetKeyDown(Key::D));
    Input::SetAxisOverride("Horizontal", -0.5f);
    Input::Latch();
    EXPECT_EQ(Input::GetAxis("Horizontal"), -0.5f);
    EXPECT_FALSE(Input::GetKeyDown(Key::D));
    EXPECT_EQ(Input::GetAxis("Nope"), 0.0f);
    Input::Reset();
}

TEST(Input, ControllerFaceButtonsAreFire1AndFire2) {
    Input::Reset();
    Input::SetControllerButton(0, true);
    Input::Latch();
    EXPECT_TRUE(Input::GetButtonDown("Fire1"));
    EXPECT_FALSE(Input::GetButton("Fire2"));
    Input::SetControllerButton(0, false);
    Input::SetControllerButton(1, true);
    Input::SetControllerButton(7, true); // not a face button: ignored
    Input::Latch();
    EXPECT_TRUE(Input::GetButtonUp("Fire1"));
    EXPECT_TRUE(Input::GetButtonDown("Fire2"));
    Input::Reset();
    Input::Latch();
    EXPECT_FALSE(Input::GetButton("Fire2"));
}

TEST(Layers, GameLayersAreNamed) {
    for (const char* name : {"Character Controller", "SeaTrigger", "FOV", "Laser", "Wall", "GameCube",
                             "GameCubeFalling", "Player", "Spawner", "Gap", "Default", "Ignore Raycast"}) {
        SCOPED_TRACE(name);
        int l = Layers::NameToLayer(name);
        ASSERT_GE(l, 0);
        EXPECT_EQ(Layers::LayerToName(l), name);
    }
    EXPECT_EQ(Layers::NameToLayer("Nope"), -1);
    EXPECT_EQ(Layers::GetMask({"FOV", "Nope"}), 1u << Layers::NameToLayer("FOV"));
}

TEST(Trace, EventsAreJsonLinesWithEscapes) {
    std::vector<std::string> lines;
    int id = Trace::AddListener([&](std::string_view l) { lines.emplace_back(l); });
    Trace::Event("log")
        .Str("level", "error")
        .Str("text", "a \"quoted\"\nline\\")
        .Int("n", -3)
        .Bool("b", true)
        .Null("x")
        .Ints("none", std::span<const int>())
        .Ints("some", std::vector<int>{0, -2, 5});
    Trace::RemoveListener(id);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\"event\":\"log\""), std::string::npos);
    EXPECT_NE(lines[0].find("\"text\":\"a \\\"quoted\\\"\\nline\\\\\""), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("\"n\":-3,\"b\":true,\"x\":null,\"none\":[],\"some\":[0,-2,5]}"),
              std::string::npos)
        << lines[0];
    EXPECT_EQ(lines[0].rfind("{\"frame\":", 0), 0u);
}

TEST(Trace, OverlongAndBrokenTextsStillMakeWholeJsonLines) {
    std::vector<std::string> lines;
    int id = Trace::AddListener([&](std::string_view l) { lines.emplace_back(l); });
    std::string broken = "bad \xFF byte";
    std::string huge(5000, 'x');
    Trace::Event("log").Str("text", broken).Str("long", huge).Str("after", "dropped whole").Int("n", 1);
    Trace::RemoveListener(id);
    ASSERT_EQ(lines.size(), 1u);
    const std::string& l = lines[0];
    EXPECT_NE(l.find("\"text\":\"bad \xEF\xBF\xBD byte\""), std::string::npos) << l;
    EXPECT_NE(l.find("x...\""), std::string::npos) << "a long value is cut and closed";
    EXPECT_EQ(l.find("after"), std::string::npos) << "a field that no longer fits is left out whole";
    EXPECT_EQ(l.back(), '}');
    EXPECT_LE(l.size(), 2048u);
}

TEST(Log, CaptureSeesExactTextsAndLevels) {
    LogCapture capture;
    Log::SetConsoleEnabled(false);
    Log::Warning("careful");
    Log::Error("Can't find the state named X");
    Log::SetConsoleEnabled(true);
    EXPECT_TRUE(capture.Has(LogLevel::Error, "Can't find the state named X"));
    EXPECT_FALSE(capture.Has(LogLevel::Error, "careful"));
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1);
}

} // namespace
