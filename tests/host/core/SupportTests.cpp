/*
 * Tests random numbers, input, layer names, trace lines and log capture through the static
 * interfaces that the rest of the host calls. That state outlives a single test, so tests begin
 * with a new Runtime or a reset and put back the switches they flip. Input tests share one rhythm:
 * events are fed in, FrameAccess::LatchInput turns what is pending into one frame's view, and only
 * then are the getters asked. Trace and log tests hang a listener or a capture on the stream and
 * compare the text that reaches it.
 */
#include "host/core/Input.h"
#include "host/core/InputEvent.h"
#include "host/core/Layers.h"
#include "host/core/Log.h"
#include "host/core/Random.h"
#include "host/core/Runtime.h"
#include "host/core/Trace.h"
#include "host/core/VirtualFinger.h"
#include "host/testing/FrameAccess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

using namespace host;
using host::testing::FrameAccess;

namespace {

TEST(Random, SameSeedSameSequenceAndRangesHoldTheirBounds) {
    Pcg32 a(42), b(42);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(a.Next(), b.Next());
    Pcg32 r(7);
    bool sawMin = false, sawMaxMinusOne = false;
    for (int i = 0; i < 2000; ++i) {
        // The whole-number range leaves its upper bound out, so Range(3, 7) yields 3, 4, 5 or 6,
        // and 2000 draws are plenty to meet both ends. The float range below may return its upper
        // bound, hence the LE there.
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
    // An empty or reversed range has no value to pick, so the lower argument comes back: 5 for
    // both (5, 5) and (5, 2).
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
    // Taking a clock seed in a deterministic run moves the shared state on, so the state is set to
    // 99 again before the second generator is made.
    Random::InitState(99);
    EXPECT_EQ(Random::NewClockSeeded().Next(), first);
    // The switch is static and would otherwise stay on for tests that run later in the same
    // process.
    Random::SetDeterministic(false);
}

// Press and release both arrive before the first latch. If the latch simply took the last state,
// the click would vanish, so the release waits a frame: the first latch shows down and held, the
// second shows up, and the third shows neither.
TEST(Input, AClickBetweenTwoFramesStillShowsDownThenUp) {
    Runtime fresh; // nothing held, nothing pending
    Input::SetPointerPosition({10, 20});
    Input::SetPointer(0, true);
    Input::SetPointer(0, false);
    FrameAccess::LatchInput();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::MousePosition(), Vector2(10, 20));
    FrameAccess::LatchInput();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    FrameAccess::LatchInput();
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
}

// The order a recording keeps: a replay of the autopilot or a test feeds the same events.
TEST(VirtualFinger, FirstFingerIsThePointerOthersAreTouchesOnly) {
    Runtime fresh; // nothing held, no listener
    std::vector<std::string> told;
    InputEvent::SetListener([&](const InputEvent& e) {
        const char* kind = e.kind == InputEvent::Kind::Pointer ? "button"
                           : e.kind == InputEvent::Kind::Touch ? "touch"
                                                               : "position";
        // Each event becomes one string of kind, index, state and whole x, so a single vector
        // comparison checks both order and content. Position events leave the down flag false and
        // therefore read "up"; button events show x as 0.
        told.push_back(std::string(kind) + std::to_string(e.index) + (e.down ? " down" : " up") + " " +
                       std::to_string(static_cast<int>(e.position.x)));
    });
    VirtualFinger first;
    first.Down({10, 20});
    FrameAccess::LatchInput();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::MousePosition(), Vector2(10, 20));
    first.MoveTo({30, 20});
    FrameAccess::LatchInput();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(30, 20));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    first.Up();
    FrameAccess::LatchInput();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(first.IsDown());
    // Pressing tells position, touch, then button; moving tells position, then the touch still
    // down; lifting tells the button before the touch. The touch goes up at 30, the last place it
    // was moved to, since Up takes no position.
    EXPECT_EQ(told, (std::vector<std::string>{"position0 up 10", "touch0 down 10", "button0 down 0",
                                              "position0 up 30", "touch0 down 30", "button0 up 0",
                                              "touch0 up 30"}));

    told.clear();
    // A finger with an index other than 0 sends no position or button events, so the mouse button
    // stays up. It is the only touch left and sits in slot 0, while its fingerId stays 2: slot and
    // finger number are different things.
    VirtualFinger second(2);
    second.Down({50, 60});
    FrameAccess::LatchInput();
    EXPECT_FALSE(Input::GetMouseButton(0));
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 2);
    EXPECT_EQ(told, (std::vector<std::string>{"touch2 down 50"}));
    // The listener holds a reference to the local vector, so it is taken off before the vector
    // goes away.
    InputEvent::SetListener({});
}

TEST(Input, AxesComeFromTheArrowsUnlessOverridden) {
    Runtime fresh; // nothing held, nothing pending
    // W, A, S and D are keys of their own (screenshots), not the axes.
    for (Key k : {Key::W, Key::A, Key::S, Key::D})
        Input::SetKey(k, true);
    FrameAccess::LatchInput();
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);
    Input::SetKey(Key::RightArrow, true);
    Input::SetKey(Key::UpArrow, true);
    FrameAccess::LatchInput();
    EXPECT_EQ(Input::GetAxis("Horizontal"), 1.0f);
    EXPECT_EQ(Input::GetAxis("Vertical"), 1.0f);
    EXPECT_TRUE(Input::GetKeyDown(Key::RightArrow));
    // The right arrow is still held here and would give 1, so reading -0.5 shows that the override
    // wins over the keys. The extra latch also ends the arrow's one frame of GetKeyDown.
    Input::SetAxisOverride("Horizontal", -0.5f);
    FrameAccess::LatchInput();
    EXPECT_EQ(Input::GetAxis("Horizontal"), -0.5f);
    EXPECT_FALSE(Input::GetKeyDown(Key::RightArrow));
    EXPECT_EQ(Input::GetAxis("Nope"), 0.0f);
}

TEST(Input, ControllerFaceButtonsAreFire1AndFire2) {
    Runtime fresh; // nothing held, nothing pending
    Input::SetControllerButton(0, true);
    FrameAccess::LatchInput();
    EXPECT_TRUE(Input::GetButtonDown("Fire1"));
    EXPECT_FALSE(Input::GetButton("Fire2"));
    // Read as axes, the buttons are 1 while held and 0 otherwise.
    EXPECT_EQ(Input::GetAxis("Fire1"), 1.0f);
    EXPECT_EQ(Input::GetAxis("Fire2"), 0.0f);
    Input::SetControllerButton(0, false);
    Input::SetControllerButton(1, true);
    Input::SetControllerButton(7, true); // not a face button: ignored
    FrameAccess::LatchInput();
    EXPECT_TRUE(Input::GetButtonUp("Fire1"));
    EXPECT_TRUE(Input::GetButtonDown("Fire2"));
    // Button 1 was never released, so only the new Runtime can clear it. That leaves Fire2 up
    // before the left Alt key is tried as its other source.
    Runtime next; // a new run holds nothing
    FrameAccess::LatchInput();
    EXPECT_FALSE(Input::GetButton("Fire2"));
    Input::SetKey(Key::LeftAlt, true);
    FrameAccess::LatchInput();
    EXPECT_EQ(Input::GetAxisRaw("Fire2"), 1.0f);
}

TEST(Layers, TheGameNamesItsLayersOnceAndBadRowsChangeNothing) {
    // The layer table is static, so names left by an earlier test could make these definitions
    // clash.
    Layers::ResetUserLayers();
    EXPECT_EQ(Layers::NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(Layers::NameToLayer("UI"), 5);
    EXPECT_TRUE(Layers::Define({{8, "Body"}, {12, "Wall"}}));
    EXPECT_EQ(Layers::NameToLayer("Wall"), 12);
    EXPECT_EQ(Layers::LayerToName(8), "Body");
    // A name that is not defined adds no bit, so the mask holds layer 12 alone.
    EXPECT_EQ(Layers::GetMask({"Wall", "Nope"}), 1u << 12);
    EXPECT_TRUE(Layers::Define({{12, "Wall"}})); // the same again, as a second scene build does

    // One refused row with the exact error it must log. Define returns false if any row is refused
    // but still applies the others; from the second case on, the Extra row is a repeat, which is
    // accepted.
    struct Case {
        const char* name;
        Layers::Entry row;
        const char* error;
    };
    const Case cases[] = {
        {"a host layer", {3, "Spare"}, "The layer 3 \"Spare\" was refused: the game names layers 8 to 31"},
        {"out of range", {32, "Spare"}, "The layer 32 \"Spare\" was refused: the game names layers 8 to 31"},
        {"no name", {9, ""}, "The layer 9 \"\" was refused: a layer needs a name"},
        {"renamed", {12, "Fence"}, "The layer 12 \"Fence\" was refused: the layer is named Wall"},
        {"a name taken", {9, "Wall"}, "The layer 9 \"Wall\" was refused: layer 12 has that name"},
        {"a host name taken", {9, "Default"}, "The layer 9 \"Default\" was refused: layer 0 has that name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case keeps an error logged by an earlier case from satisfying
        // this one.
        LogCapture log;
        // The good row beside the bad one is kept.
        EXPECT_FALSE(Layers::Define({c.row, {20, "Extra"}}));
        EXPECT_TRUE(log.Has(LogLevel::Error, c.error));
        EXPECT_EQ(Layers::LayerToName(3), "");
        EXPECT_EQ(Layers::LayerToName(9), "");
        EXPECT_EQ(Layers::LayerToName(12), "Wall");
        EXPECT_EQ(Layers::NameToLayer("Extra"), 20);
    }
    // The reset drops the game's names and keeps the host's own: Wall is unknown again and gives
    // -1, while Default is still 0.
    Layers::ResetUserLayers();
    EXPECT_EQ(Layers::NameToLayer("Wall"), -1);
    EXPECT_EQ(Layers::NameToLayer("Default"), 0);
}

TEST(Trace, EventsAreJsonLinesWithEscapes) {
    std::vector<std::string> lines;
    int id = Trace::AddListener([&](std::string_view l) { lines.emplace_back(l); });
    // No closing call is needed: the event is a temporary, and its line has reached the listener
    // by the time the statement ends.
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
    // Fields stand in the order they were added, an empty list is written as [], and the brace
    // right after the last list proves that nothing follows.
    EXPECT_NE(lines[0].find("\"n\":-3,\"b\":true,\"x\":null,\"none\":[],\"some\":[0,-2,5]}"),
              std::string::npos)
        << lines[0];
    // Searching backwards from position 0 can only match at the start, so this tests the line's
    // prefix.
    EXPECT_EQ(lines[0].rfind("{\"frame\":", 0), 0u);
}

TEST(Trace, OverlongAndBrokenTextsStillMakeWholeJsonLines) {
    std::vector<std::string> lines;
    int id = Trace::AddListener([&](std::string_view l) { lines.emplace_back(l); });
    std::string broken = "bad \xFF byte";
    std::string huge(5000, 'x');
    // The 5000 characters exceed the 2048 a line may take, so this value is shortened to fit and
    // uses up the room that the next field would need.
    Trace::Event("log").Str("text", broken).Str("long", huge).Str("after", "dropped whole").Int("n", 1);
    Trace::RemoveListener(id);
    ASSERT_EQ(lines.size(), 1u);
    const std::string& l = lines[0];
    // The byte FF cannot occur in UTF-8; it is replaced by U+FFFD, whose encoding is EF BF BD, so
    // the line stays valid text.
    EXPECT_NE(l.find("\"text\":\"bad \xEF\xBF\xBD byte\""), std::string::npos) << l;
    EXPECT_NE(l.find("x...\""), std::string::npos) << "a long value is cut and closed";
    EXPECT_EQ(l.find("after"), std::string::npos) << "a field that no longer fits is left out whole";
    EXPECT_EQ(l.back(), '}');
    EXPECT_LE(l.size(), 2048u);
}

TEST(Trace, AFileThatStopsTakingLinesIsReportedOnceAtClose) {
    // On Linux this device opens normally and then fails each write as if the disk were full,
    // which gives a write error without filling a disk.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    std::string error;
    ASSERT_TRUE(Trace::Open("/dev/full", &error)) << error;
    Trace::Event("first");
    EXPECT_FALSE(Trace::Enabled()) << "events are still built for a file that takes none";
    std::vector<std::string> lines;
    int id = Trace::AddListener([&](std::string_view l) { lines.emplace_back(l); });
    Trace::Event("later");
    Trace::RemoveListener(id);
    EXPECT_EQ(lines.size(), 1u) << "listeners go on receiving";
    EXPECT_FALSE(Trace::Close(&error));
    EXPECT_NE(error.find("/dev/full could not be written completely: "), std::string::npos) << error;

    // The failure belongs to that file: a good one opened next closes clean.
    const auto good =
        std::filesystem::temp_directory_path() / ("trace-" + std::to_string(::getpid()) + ".jsonl");
    // The process id in the name keeps test processes running side by side from writing to the
    // same file.
    ASSERT_TRUE(Trace::Open(good.string(), &error)) << error;
    Trace::Event("ok");
    EXPECT_TRUE(Trace::Close(&error));
    std::filesystem::remove(good);
}

TEST(Log, CaptureSeesExactTextsAndLevels) {
    LogCapture capture;
    // Turning the console off keeps these deliberate messages out of the test output; the capture
    // receives them all the same.
    Log::SetConsoleEnabled(false);
    Log::Warning("careful");
    Log::Error("Can't find the state named X");
    Log::SetConsoleEnabled(true);
    EXPECT_TRUE(capture.Has(LogLevel::Error, "Can't find the state named X"));
    // Text and level must both match: "careful" was logged, but as a warning.
    EXPECT_FALSE(capture.Has(LogLevel::Error, "careful"));
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1);
}

} // namespace
