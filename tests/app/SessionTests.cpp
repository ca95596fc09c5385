// A run driven one frame per call, as the desktop loop and a browser's animation callback drive it.

#include "app/Session.h"
#include "host/core/Log.h"
#include "host/platform/FolderLock.h"
#include "host/testing/Files.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {
namespace fs = std::filesystem;
using host::testing::ReadBytes;
using host::testing::WriteBytes;

class SessionRun : public ::testing::Test {
protected:
    std::unique_ptr<app::Plan> Plan(long frames, std::string trace = "") {
        app::Options o;
        o.headless = true;
        o.seed = 3;
        o.frames = frames;
        o.dataDir = dir;
        o.tracePath = std::move(trace);
        app::Prepared p = app::Prepare(o);
        EXPECT_TRUE(p.ok()) << p.error;
        return std::move(p.plan);
    }
    void SetUp() override { host::Log::SetConsoleEnabled(false); }
    void TearDown() override { host::Log::SetConsoleEnabled(true); }
    host::testing::TempDir folder{"session"};
    const std::string dir = folder.Path() + "/data";
};

TEST_F(SessionRun, RunsOneFramePerCallAndEndsAsAQuit) {
    app::Session session(Plan(5));
    ASSERT_TRUE(session.Start());
    int calls = 1;
    while (session.Frame() == app::FrameOutcome::Continue)
        ++calls;
    EXPECT_EQ(calls, 5);
    EXPECT_EQ(session.Frame(), app::FrameOutcome::Stop);
    EXPECT_EQ(session.End(), 0);
    EXPECT_EQ(session.End(), 0);
    EXPECT_TRUE(fs::is_regular_file(dir + "/GD/QV.dat")); // the quit saved
}

// The other game's files, its temporaries included, are not touched by the game that is refused.
TEST_F(SessionRun, SecondGameOnAFolderIsRefusedBeforeTouchingIt) {
    const std::vector<uint8_t> save = {1, 2, 3};
    WriteBytes(dir + "/GD/QV.dat", save);
    WriteBytes(dir + "/GD/QV.dat.tmp-Ab3xYz", save);
    host::FolderLock other;
    ASSERT_EQ(other.Take(dir), host::FolderLock::Result::Taken);
    app::Session session(Plan(5, folder.Path() + "/t.jsonl"));
    EXPECT_FALSE(session.Start());
    EXPECT_EQ(session.Frame(), app::FrameOutcome::Stop);
    EXPECT_EQ(session.End(), 1);
    EXPECT_EQ(ReadBytes(dir + "/GD/QV.dat"), save);
    EXPECT_TRUE(fs::exists(dir + "/GD/QV.dat.tmp-Ab3xYz"));
    EXPECT_FALSE(fs::exists(folder.Path() + "/t.jsonl"));
    other.Release();
    app::Session next(Plan(1));
    EXPECT_TRUE(next.Start());
    EXPECT_EQ(next.End(), 0);
}

// A trace the disk does not take ends the run at the frame that wrote it, with the quit's save.
TEST_F(SessionRun, TraceThatCannotBeWrittenStopsTheRunAtOnce) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    app::Session session(Plan(1000000, "/dev/full"));
    ASSERT_TRUE(session.Start());
    EXPECT_EQ(session.Frame(), app::FrameOutcome::Stop);
    EXPECT_EQ(session.End(), 1);
    EXPECT_TRUE(fs::is_regular_file(dir + "/GD/QV.dat"));
}

} // namespace
