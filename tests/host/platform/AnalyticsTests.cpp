/*
 * Checks that game events end up as JSON lines in analytics.jsonl under the data folder, and that
 * progression events also reach the trace. TraceRecorder collects the trace side and FixedClock
 * pins the time so that whole lines can be compared. The later tests make the folder impossible to
 * create, then point the path back to a good one, to show how lines wait in memory and are written
 * by the next event.
 */
#include "host/platform/Analytics.h"

#include "host/core/Application.h"
#include "host/core/Trace.h"
#include "host/platform/Clock.h"
#include "host/platform/DateTime.h"
#include "host/testing/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace {
using host::Analytics;
using host::ProgressionStatus;
using host::testing::ReadText;

// The trace lines of one test, without the frame and time head.
struct TraceRecorder {
    // Declared before id, because members are initialised in this order and the listener
    // registered by id writes into this list.
    std::vector<std::string> events;
    int id = host::Trace::AddListener([this](std::string_view line) {
        std::string s(line);
        size_t at = s.find("\"event\":");
        // Drops everything before the event key and puts the opening brace back. A line without
        // that key would make substr throw.
        events.push_back("{" + s.substr(at));
    });
    // The listener holds this, so it must be removed before the recorder goes away.
    ~TraceRecorder() { host::Trace::RemoveListener(id); }
};

struct FixedClock {
    // A tick is 100 ns, so 10000000 make a second and the written unixTime is exactly 1700000000.
    // The clock is shared by the process, hence the reset in the destructor.
    FixedClock() { host::Clock::SetForTesting(host::DateTime::UnixEpochTicks + 1700000000LL * 10000000); }
    ~FixedClock() { host::Clock::UseSystemClock(); }
};

TEST(Analytics, InitialisationAndEveryProgressionStatusAreAppendedAndTraced) {
    host::testing::World w;
    FixedClock clock;
    TraceRecorder trace;
    Analytics::Initialize();
    Analytics::Initialize(); // once a run
    Analytics::Progression(ProgressionStatus::Start, 3);
    Analytics::Progression(ProgressionStatus::Fail, 3);
    Analytics::Progression(ProgressionStatus::Complete, "12");

    // Two Initialize calls leave one line, and the integer level 3 is written as the text "3", the
    // same form as a level passed as a string.
    EXPECT_EQ(
        ReadText(w.DataDir() + "/analytics.jsonl"),
        "{\"event\":\"initialize\",\"unixTime\":1700000000}\n"
        "{\"event\":\"progression\",\"status\":\"start\",\"level\":\"3\",\"unixTime\":1700000000}\n"
        "{\"event\":\"progression\",\"status\":\"fail\",\"level\":\"3\",\"unixTime\":1700000000}\n"
        "{\"event\":\"progression\",\"status\":\"complete\",\"level\":\"12\",\"unixTime\":1700000000}\n");
    // Three entries against four lines in the file: initialisation is not traced, and the traced
    // form carries no unixTime.
    EXPECT_EQ(trace.events, (std::vector<std::string>{
                                "{\"event\":\"analytics\",\"status\":\"start\",\"level\":\"3\"}",
                                "{\"event\":\"analytics\",\"status\":\"fail\",\"level\":\"3\"}",
                                "{\"event\":\"analytics\",\"status\":\"complete\",\"level\":\"12\"}",
                            }));
    EXPECT_EQ(w.Logs().Count(host::LogLevel::Warning), 0);
}

TEST(Analytics, AppendsToTheLinesOfAnEarlierRunAndEscapesTheLevelText) {
    host::testing::World w;
    FixedClock clock;
    const std::string path = w.DataDir() + "/analytics.jsonl";
    // The temporary stream closes at the end of this statement, so the line is on disk before
    // Analytics opens the file.
    std::ofstream(path) << "{\"event\":\"initialize\",\"unixTime\":1}\n";
    Analytics::Initialize();
    Analytics::Progression(ProgressionStatus::Start, "a\"b\\\n");
    EXPECT_EQ(ReadText(path),
              "{\"event\":\"initialize\",\"unixTime\":1}\n"
              "{\"event\":\"initialize\",\"unixTime\":1700000000}\n"
              "{\"event\":\"progression\",\"status\":\"start\",\"level\":\"a\\\"b\\\\\\u000a\","
              "\"unixTime\":1700000000}\n");
}

TEST(Analytics, AnEventBeforeInitialisationWarnsAndInitialisesFirst) {
    host::testing::World w;
    FixedClock clock;
    Analytics::Progression(ProgressionStatus::Start, 1);
    Analytics::Progression(ProgressionStatus::Fail, 1);
    EXPECT_TRUE(Analytics::IsInitialized());
    // Two early events but one warning: the first initialises, so the second finds it done.
    EXPECT_EQ(w.Logs().Count("Analytics: a progression event came before initialisation; initialising now"),
              1);
    const std::string text = ReadText(w.DataDir() + "/analytics.jsonl");
    // rfind with position 0 matches only at the start, so this means "begins with".
    EXPECT_EQ(text.rfind("{\"event\":\"initialize\"", 0), 0u);
    EXPECT_NE(text.find("\"status\":\"fail\""), std::string::npos);
}

TEST(Analytics, AFailedAppendWarnsOnceKeepsTheGameGoingAndLosesNothingOnceWritable) {
    host::testing::World w;
    FixedClock clock;
    // A data folder that cannot be made: a regular file stands where its parent should be.
    const std::string blocker = w.DataDir() + "/blocker";
    std::ofstream(blocker) << "x";
    host::Application::SetPersistentDataPath(blocker + "/data");
    TraceRecorder trace;
    Analytics::Initialize();
    Analytics::Progression(ProgressionStatus::Start, 1);
    Analytics::Progression(ProgressionStatus::Fail, 1);
    // Three appends fail here, but only the first one warns.
    EXPECT_EQ(w.Logs().Count(host::LogLevel::Warning), 1);
    EXPECT_TRUE(w.Logs().Contains("Analytics: cannot append to " + blocker + "/data/analytics.jsonl"));
    // The initialize line waits along with the two progression lines.
    EXPECT_EQ(Analytics::PendingLines(), 3u);
    EXPECT_EQ(trace.events.size(), 2u); // the trace does not wait for the file

    host::Application::SetPersistentDataPath(w.DataDir());
    // No new Initialize is needed after the path changes; this event writes the three waiting
    // lines and then its own, four in all, with initialize still first.
    Analytics::Progression(ProgressionStatus::Start, 1);
    EXPECT_EQ(Analytics::PendingLines(), 0u);
    const std::string text = ReadText(w.DataDir() + "/analytics.jsonl");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4);
    EXPECT_EQ(text.rfind("{\"event\":\"initialize\"", 0), 0u);
}

TEST(Analytics, PendingLinesAreBoundedNewestKept) {
    host::testing::World w;
    const std::string blocker = w.DataDir() + "/blocker";
    std::ofstream(blocker) << "x";
    host::Application::SetPersistentDataPath(blocker + "/data");
    // The first call also initialises, so MaxPendingLines + 6 lines are queued and the oldest six
    // go: initialize and levels 0 to 4.
    for (size_t i = 0; i < Analytics::MaxPendingLines + 5; ++i)
        Analytics::Progression(ProgressionStatus::Start, static_cast<int>(i));
    EXPECT_EQ(Analytics::PendingLines(), Analytics::MaxPendingLines);
    host::Application::SetPersistentDataPath(w.DataDir());
    // This line joins the full queue before the write, which pushes out level 5 as well; level 6
    // is then the oldest one to reach the file.
    Analytics::Progression(ProgressionStatus::Complete, 0);
    const std::string text = ReadText(w.DataDir() + "/analytics.jsonl");
    EXPECT_EQ(text.find("\"level\":\"5\""), std::string::npos); // among the oldest, dropped
    EXPECT_NE(text.find("\"level\":\"6\""), std::string::npos);
}

} // namespace
