/*
 * Checks the replay format from both ends: ReplayWriter turns a header and frames of input events
 * into bytes, and ReplayReader opens them, hands the frames back one at a time or refuses the file
 * with a message. The format tests share one sample header and one set of frames, and cut or patch
 * their encoded bytes at known offsets. The last two tests leave the bytes aside: one hears events
 * from the live input and applies them to a fresh Runtime, the other lets the clock follow frame
 * time.
 */
#include "host/core/Input.h"
#include "host/core/Runtime.h"
#include "host/core/Time.h"
#include "host/platform/Clock.h"
#include "host/platform/InputPlayback.h"
#include "host/platform/ReplayReader.h"
#include "host/platform/ReplayWriter.h"
#include "host/render/Screen.h"
#include "host/testing/FrameAccess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <set>

namespace {
using host::InputEvent;
using host::ReplayFormat;
using host::ReplayFrame;
using host::ReplayHeader;
using host::ReplayReader;
using host::ReplayWriter;
using Kind = InputEvent::Kind;

// What a field means depends on the kind: an axis keeps its value in position.x, a ScreenDpi event
// its resolution there too, and Pause uses down. Width, height and text are not set here, so
// ScreenSize and Text events need them filled in by the caller.
InputEvent Event(Kind kind, int index = 0, bool down = false, host::Vector2 position = {}) {
    InputEvent e;
    e.kind = kind;
    e.index = index;
    e.down = down;
    e.position = position;
    return e;
}

// The four sizes all differ, so two fields swapped in writing or reading would show. fullscreen is
// left at its default, which the round trip expects to be false.
ReplayHeader SampleHeader() {
    ReplayHeader h;
    h.programVersion = "0.1.0";
    // The top bit is set and both halves differ, so a seed cut to 32 bits or with its halves
    // swapped would not compare equal.
    h.seed = 0xFEDCBA9876543210ull;
    h.headless = true;
    h.autoplay = true;
    h.fixedDt = 1.0 / 60;
    h.windowWidth = 720;
    h.windowHeight = 1280;
    h.screenWidth = 1440;
    h.screenHeight = 2560;
    h.screenDpi = 96.5f;
    h.clockTicks = 638000000000000000;
    h.startLevel = 12;
    h.scene = "arena";
    h.layouts = {{"arena", "/somewhere/arena.json", 8209, 0x0123456789ABCDEFull}, {"lane", "", 3000, 42}};
    // The first file's bytes begin with a zero, so the length 7 is given: three control bytes and
    // the four letters of save. File contents must travel as raw bytes, not as C strings.
    h.files = {{"GD/QV.dat", std::string("\0\1\2save", 7)}, {"preferences.txt", ""}};
    return h;
}

// Frames with every kind of event, a NaN axis (which clears it) and durations that change and stay.
std::vector<ReplayFrame> SampleFrames() {
    InputEvent text = Event(Kind::Text);
    text.text = "h\xC3\xA9llo";
    InputEvent size = Event(Kind::ScreenSize);
    size.width = 960;
    size.height = 540;
    // Three of the five frames have no events, yet each must be kept, as its duration moves the
    // run on. The last one has duration 0, the lowest the reader takes.
    return {
        {1.0f / 60, {}},
        {1.0f / 60,
         {Event(Kind::PointerPosition, 0, false, {12.5f, -3}), Event(Kind::Pointer, 2, true),
          Event(Kind::Key, static_cast<int>(host::Key::F11), true), Event(Kind::Axis, 1, false, {-0.25f, 0}),
          Event(Kind::Axis, 0, false, {NAN, 0}), Event(Kind::Touch, 9, true, {100, 200}),
          Event(Kind::ControllerButton, 1, true), text, size, Event(Kind::ScreenDpi, 0, false, {144, 0}),
          Event(Kind::Pause, 0, true)}},
        {0.25f, {}},
        {0.25f, {Event(Kind::Touch, 0, false, {1, 2})}},
        {0, {}},
    };
}

// The encoded frames' ends, as byte offsets, and the whole file.
std::string Encode(const ReplayHeader& h, const std::vector<ReplayFrame>& frames, bool finish = true,
                   std::set<size_t>* boundaries = nullptr) {
    // The buffer is emptied after the header and after each frame, the way a run would write its
    // file as it goes. The writer must therefore keep what it needs between frames outside that
    // buffer. The first boundary is the header's end, and each one after it the end of a frame.
    ReplayWriter w(h);
    std::string out(w.Bytes());
    w.ClearBytes();
    if (boundaries) boundaries->insert(out.size());
    for (const ReplayFrame& f : frames) {
        for (const InputEvent& e : f.events)
            w.Add(e);
        w.EndFrame(f.duration);
        out += w.Bytes();
        w.ClearBytes();
        if (boundaries) boundaries->insert(out.size());
    }
    // Finish adds the end record, for which no boundary is noted. Without it the buffer is empty
    // here, and the result stops after the last frame like the file of a killed run.
    if (finish) w.Finish();
    return out + std::string(w.Bytes());
}

// Compares bits and not values: a NaN with the same bits counts as equal, where == would say no,
// and 0 differs from -0, where == would say they match.
bool SameFloat(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

void ExpectSameFrames(ReplayReader& r, const std::vector<ReplayFrame>& frames) {
    // One frame object is used for all calls, so Next must replace its events and not add to them:
    // the empty third frame comes right after one with eleven events.
    ReplayFrame got;
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        ASSERT_TRUE(r.Next(got));
        EXPECT_TRUE(SameFloat(got.duration, frames[i].duration));
        // An ASSERT, since the loop indexes both lists by the length of one. It leaves this helper
        // only; the calling test goes on.
        ASSERT_EQ(got.events.size(), frames[i].events.size());
        for (size_t k = 0; k < got.events.size(); ++k) {
            const InputEvent &a = got.events[k], &b = frames[i].events[k];
            EXPECT_EQ(a.kind, b.kind);
            EXPECT_EQ(a.index, b.index);
            EXPECT_EQ(a.down, b.down);
            EXPECT_TRUE(SameFloat(a.position.x, b.position.x) && SameFloat(a.position.y, b.position.y));
            EXPECT_EQ(a.width, b.width);
            EXPECT_EQ(a.height, b.height);
            EXPECT_EQ(a.text, b.text);
        }
    }
    // After the last expected frame the reader must report the end, which also catches frames too
    // many.
    EXPECT_FALSE(r.Next(got));
}

TEST(Replay, WhatIsWrittenReadsBackExactly) {
    const ReplayHeader h = SampleHeader();
    const std::string bytes = Encode(h, SampleFrames());
    ReplayReader r;
    std::string error;
    ASSERT_TRUE(r.Open(bytes, error)) << error;
    EXPECT_TRUE(r.Complete());
    // The count is known straight after Open, before any frame has been asked for.
    EXPECT_EQ(r.FrameCount(), 5);
    const ReplayHeader& g = r.Header();
    EXPECT_EQ(g.programVersion, h.programVersion);
    EXPECT_EQ(g.seed, h.seed);
    EXPECT_TRUE(g.headless && g.autoplay && !g.fullscreen);
    EXPECT_EQ(g.fixedDt, h.fixedDt);
    EXPECT_EQ(g.windowWidth, 720);
    EXPECT_EQ(g.windowHeight, 1280);
    EXPECT_EQ(g.screenWidth, 1440);
    EXPECT_EQ(g.screenHeight, 2560);
    EXPECT_EQ(g.screenDpi, 96.5f);
    EXPECT_EQ(g.clockTicks, h.clockTicks);
    EXPECT_EQ(g.startLevel, 12);
    EXPECT_EQ(g.scene, "arena");
    ASSERT_EQ(g.layouts.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(g.layouts[i].name, h.layouts[i].name);
        EXPECT_EQ(g.layouts[i].path, h.layouts[i].path);
        EXPECT_EQ(g.layouts[i].size, h.layouts[i].size);
        EXPECT_EQ(g.layouts[i].fingerprint, h.layouts[i].fingerprint);
    }
    ASSERT_EQ(g.files.size(), 2u);
    EXPECT_EQ(g.files[0].name, "GD/QV.dat");
    EXPECT_EQ(g.files[0].bytes, h.files[0].bytes);
    EXPECT_EQ(g.files[1].name, "preferences.txt");
    EXPECT_EQ(g.files[1].bytes, "");
    ExpectSameFrames(r, SampleFrames());
}

// A run killed on the way leaves whole records: any such prefix plays as far as it goes; a cut
// anywhere else is refused.
TEST(Replay, APrefixEndingAtAFramePlaysAndAnyOtherCutIsRefused) {
    std::set<size_t> boundaries;
    const std::string whole = Encode(SampleHeader(), SampleFrames(), false, &boundaries);
    // The same bytes as whole, plus the end record. The cuts are made in this one, so the last
    // boundary is the cut that drops exactly the end record: it must open, but not as complete.
    const std::string finished = Encode(SampleHeader(), SampleFrames());
    for (size_t cut = 0; cut < finished.size(); ++cut) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        ReplayReader r;
        std::string error;
        const bool ok = r.Open(std::string_view(finished).substr(0, cut), error);
        EXPECT_EQ(ok, boundaries.count(cut) == 1) << error;
        if (ok) {
            EXPECT_FALSE(r.Complete());
            std::vector<ReplayFrame> frames = SampleFrames();
            // The set is sorted, so a boundary's place in it is the number of frames before it:
            // the header's end gives 0 frames, the next boundary 1.
            frames.resize(static_cast<size_t>(std::distance(boundaries.begin(), boundaries.find(cut))));
            EXPECT_EQ(r.FrameCount(), static_cast<long>(frames.size()));
            ExpectSameFrames(r, frames);
        } else {
            // The message for an empty file fits the cut at 0, where no byte is left to be called
            // truncated.
            EXPECT_TRUE(error.find("truncated") != std::string::npos ||
                        error.find("not a replay file (it is empty)") != std::string::npos)
                << error;
        }
    }
    // The boundaries were measured on the unfinished bytes, so they hold for the finished ones
    // only if those begin with the very same bytes.
    EXPECT_EQ(finished.compare(0, whole.size(), whole), 0);
}

// Low byte first, whatever the machine's own order: 1 << 20 becomes 00 00 10 00. The four bytes
// must already exist, as nothing is appended.
void PutU32(std::string& bytes, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
}

// The bytes after the header: magic, version, size, the header, its checksum.
size_t FramesStart(const std::string& bytes) {
    // Reads back what PutU32 would write at offset 12, from the highest byte down. The cast to
    // unsigned char matters: a byte of 0x80 or more could otherwise turn negative and fill the
    // upper bits with ones.
    uint32_t size = 0;
    for (int i = 3; i >= 0; --i)
        size = size << 8 | static_cast<unsigned char>(bytes[12 + static_cast<size_t>(i)]);
    // 16 bytes stand before the header and 4 of checksum behind it, so a header of 100 bytes puts
    // the first frame at offset 120.
    return 16 + size + 4;
}

TEST(Replay, ADamagedOrForeignFileIsRefusedAndSaysWhy) {
    const std::string good = Encode(SampleHeader(), SampleFrames());
    // Has no end record, so records written by hand can follow the header directly. Those with
    // zero bytes inside need their length given. In them 0x63 is the 99 of the message, and 81 00
    // spells a count of 1 in two bytes where 01 would do.
    const std::string noFrames = Encode(SampleHeader(), {}, false);
    // The change is made before encoding, so sizes and checksums are right and the refusal must
    // come from the check of the value itself. This needs a writer that encodes values out of
    // range without objecting.
    auto withHeader = [](std::function<void(ReplayHeader&)> change) {
        ReplayHeader h = SampleHeader();
        change(h);
        return Encode(h, {});
    };
    // Does the same for a single frame: the record is well formed and only its duration or event
    // is wrong.
    auto withFrame = [](float duration, std::vector<InputEvent> events) {
        return Encode(SampleHeader(), {{duration, std::move(events)}});
    };
    InputEvent emptyText = Event(Kind::Text);
    struct Case {
        const char* name;
        std::string bytes;
        const char* error;
    } cases[] = {
        {"a text file", "shutter-run trace\n", "not a replay file (it does not begin as one)"},
        {"a foreign magic",
         [&] {
             std::string b = good;
             b[1] = 'X';
             return b;
         }(),
         "not a replay file"},
        {"another version",
         [&] {
             std::string b = good;
             // The version sits at offset 8 and the header's size at 12; the patches below rely on
             // these places.
             PutU32(b, 8, 2);
             return b;
         }(),
         "replay format version 2; this program reads version 1"},
        {"a header too large to take",
         [&] {
             std::string b = good;
             // The size has to be refused from the field alone, before anything is reserved or
             // added to it: 0xFFFFFFFF plus the checksum's 4 bytes would wrap around in 32 bits.
             PutU32(b, 12, 0xFFFFFFFFu);
             return b;
         }(),
         "a header of 4294967295 bytes (at most 64 MiB)"},
        {"a header longer than the file",
         [&] {
             std::string b = good;
             // 1 << 20 is 1048576, below the 64 MiB limit, so the check against the file's length
             // is the one that answers. With the 4 bytes of checksum it makes the 1048580 of the
             // message.
             PutU32(b, 12, 1u << 20);
             return b;
         }(),
         "truncated: the header needs 1048580 bytes"},
        {"a flipped header byte",
         [&] {
             std::string b = good;
             // The header begins at offset 16, so byte 30 lies inside it while the size field
             // stays right.
             b[30] ^= 1;
             return b;
         }(),
         "the header is damaged (its checksum does not match)"},
        {"a flipped frame byte",
         [&] {
             std::string b = good;
             b[FramesStart(b) + 2] ^= 1;
             return b;
         }(),
         "the frames are damaged (their checksum does not match)"},
        {"trailing garbage", good + "xyz", "3 bytes of trailing garbage after the end record"},
        {"an end record that counts wrong",
         [&] {
             std::string b = good;
             // The low byte of the frame count stands 12 bytes before the end; 9 written over the
             // 5 gives the count in the message. A change to the layout of the end record moves
             // this offset.
             b[b.size() - 12] = 9;
             return b;
         }(),
         "the end record counts 9 frames; the file holds 5"},
        {"a cut end record", good.substr(0, good.size() - 1), "truncated: it ends inside its end record"},
        {"an unknown record", noFrames + "\x09", "frame 1: a record of unknown kind 9"},
        {"a first frame without a duration", noFrames + "\x01", "frame 1: no frame duration"},
        {"an event of unknown kind", noFrames + std::string("\x07\0\0\0\0\x01\x63", 7),
         "frame 1: event 1: an input event of unknown kind 99"},
        {"a padded event count", noFrames + std::string("\x07\0\0\0\0\x81\x00\x09", 8),
         "frame 1: a count written in more bytes than it takes"},
        {"a window too small", withHeader([](ReplayHeader& h) { h.windowWidth = 10; }),
         "header: the window width 10 is out of range [64, 8192]"},
        {"a start level too high", withHeader([](ReplayHeader& h) { h.startLevel = 1000001; }),
         "header: the start level 1000001 is out of range [0, 1000000]"},
        {"a fixed frame time too long", withHeader([](ReplayHeader& h) { h.fixedDt = 0.5; }),
         "header: the fixed frame time 0.5 is out of range [0.0001, 0.1] (or 0 for none)"},
        {"a data file outside the folder",
         withHeader([](ReplayHeader& h) { h.files[1].name = "GD/../../x"; }),
         "header: the data file name \"GD/../../x\" is not a plain path inside the data folder"},
        {"an absolute data file", withHeader([](ReplayHeader& h) { h.files[1].name = "/etc/x"; }),
         "is not a plain path"},
        {"a layout twice", withHeader([](ReplayHeader& h) { h.layouts[1].name = "arena"; }),
         "header: the layout arena is listed twice"},
        {"a data file twice", withHeader([](ReplayHeader& h) { h.files[1].name = "GD/QV.dat"; }),
         "header: the data file GD/QV.dat is listed twice"},
        {"a frame duration that is no number", withFrame(NAN, {}), "frame 1: a frame duration of nan"},
        {"a negative frame duration", withFrame(-1, {}), "frame 1: a frame duration of -1 is out of range"},
        {"a pointer button out of range", withFrame(0.1f, {Event(Kind::Pointer, 5, true)}),
         "frame 1: event 1: pointer button 5 is out of range [0, 2]"},
        {"a finger out of range", withFrame(0.1f, {Event(Kind::Touch, 10, true)}),
         "frame 1: event 1: finger 10 is out of range [0, 9]"},
        {"no key", withFrame(0.1f, {Event(Kind::Key, 0, true)}), "frame 1: event 1: key 0 (no key)"},
        {"an axis beyond its end", withFrame(0.1f, {Event(Kind::Axis, 0, false, {1.5f, 0})}),
         "frame 1: event 1: axis value 1.5 is out of range [-1, 1]"},
        {"a position at infinity", withFrame(0.1f, {Event(Kind::PointerPosition, 0, false, {INFINITY, 0})}),
         "frame 1: event 1: a position that is not a number of pixels"},
        {"an empty text", withFrame(0.1f, {emptyText}), "frame 1: event 1: a text of 0 bytes (1 to 4096)"},
        {"a screen of no size", withFrame(0.1f, {Event(Kind::ScreenSize)}),
         "frame 1: event 1: a screen size of 0x0 (each 1 to 65535)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReplayReader r;
        std::string error;
        EXPECT_FALSE(r.Open(c.bytes, error));
        // Only a part of the message has to match, so a case may leave out the frame number or the
        // quoted name.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// What the feeding side takes is heard in order; played back on fresh input it gives the same
// picture. A change the input ignores is not heard.
TEST(Replay, EventsHeardFromTheInputPlayBackToTheSameInput) {
    host::Runtime fed; // the input and screen as fed
    std::vector<InputEvent> heard;
    // The listener holds a reference to heard, so it must be taken off before that vector goes.
    InputEvent::SetListener([&](const InputEvent& e) { heard.push_back(e); });
    auto feed = [] {
        host::Input::SetPointerPosition({30, 40});
        host::Input::SetPointer(0, true);
        host::Input::SetTouch(0, {30, 40}, true);
        host::Input::SetKey(host::Key::W, true);
        host::Input::SetKey(host::Key::None, true);    // ignored
        host::Input::SetPointer(7, true);              // ignored
        host::Input::SetAxisOverride("Horizontal", 3); // taken as 1
        host::Input::SetAxisOverride("Nope", 1);       // ignored
        host::Input::SetControllerButton(1, true);
        host::Input::AddText("ok");
        host::Screen::SetSize(800, 600);
    };
    feed();
    // Taken off before playback too: events raised while playing back could otherwise be added to
    // heard while the loop below walks through it.
    InputEvent::SetListener({});
    // Eleven calls less the three ignored ones. The indexes below count events heard, not calls
    // made: the axis is the fifth and the screen size the last.
    ASSERT_EQ(heard.size(), 8u);
    // The listener hears the value as taken, not the 3 that was asked for. That matters for a
    // recording, as the reader refuses axis values beyond 1.
    EXPECT_EQ(heard[4].position.x, 1.0f);
    EXPECT_EQ(heard[7].kind, Kind::ScreenSize);

    // Latching changes the input's state, so take one picture for each Runtime. Without it the fed
    // events would not yet show in the queries for this frame.
    auto picture = [] {
        host::testing::FrameAccess::LatchInput();
        return std::make_tuple(host::Input::GetMouseButtonDown(0), host::Input::MousePosition().x,
                               host::Input::TouchCount(), host::Input::GetKeyDown(host::Key::W),
                               host::Input::GetAxis("Horizontal"), host::Input::GetAxis("Vertical"),
                               host::Input::GetButtonDown("Fire2"), std::string(host::Input::InputString()),
                               host::Screen::Width(), host::Screen::Height());
    };
    // Must come before the second Runtime is made, because the static Input and Screen calls then
    // answer for the fresh one.
    const auto fedPicture = picture();
    host::Runtime played; // fresh input and screen
    for (const InputEvent& e : heard)
        host::InputPlayback::Apply(e, nullptr);
    EXPECT_EQ(picture(), fedPicture);
}

TEST(Replay, TheClockOfARecordedRunGoesOnInItsFrameTime) {
    host::Runtime run; // its clocks start at 0
    const int64_t start = 638000000000000000;
    // Run time is still 0, so the clock must read exactly start, with no rounding.
    host::Clock::FollowRunTime(start);
    EXPECT_EQ(host::Clock::UtcTicks(), start);
    host::testing::FrameAccess::BeginFrame(0.05f);
    host::testing::FrameAccess::BeginFrame(0.05f);
    // Two frames of 0.05 s make 0.1 s, and a tick is 100 ns, so 1,000,000 ticks. One tick of slack
    // covers 0.05f not being exact. The subtraction is done in integers first, since values near
    // 6.38e17 are past 2^53, where a double no longer holds each integer.
    EXPECT_NEAR(static_cast<double>(host::Clock::UtcTicks() - start), 1e6, 1);
    // The clock's source is static and would outlive this test, so it is set back for those that
    // run after it in the same process.
    host::Clock::UseSystemClock();
    EXPECT_GT(host::Clock::UtcTicks(), start);
}

} // namespace
