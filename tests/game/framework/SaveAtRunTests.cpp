// The program as a player runs it: start-up loads the save file, quitting writes it.

#include "SaveFiles.h"
#include "app/Run.h"
#include "host/testing/Files.h"
#include "nrbf/Fixture.h"

#include <gtest/gtest.h>

namespace {
using host::testing::ReadBytes;
using host::testing::ReadText;
using host::testing::WriteBytes;

// Each test gets its own fixture and so its own folder. A save file put there before RunHeadless
// is the one that start-up loads.
class SaveAtRun : public ::testing::Test {
protected:
    int RunHeadless() {
        app::Options o;
        o.headless = true;
        // A fixed number of frames lets the run end by itself and reach the save made on quitting.
        o.frames = 60;
        o.seed = 1;
        o.dataDir = dir;
        o.tracePath = dir + "/trace.jsonl";
        return app::Run(o);
    }
    // Must stay above dir, which is initialised from it; members are initialised in the order they
    // are declared.
    host::testing::TempDir folder{"save"};
    const std::string& dir = folder.Path();
};

TEST_F(SaveAtRun, FreshDataFolderGetsAFirstStartSave) {
    ASSERT_EQ(RunHeadless(), 0);
    auto saved = save_files::Decode(save_files::SavePath(dir));
    EXPECT_EQ(saved.Version, 1);
    EXPECT_EQ(saved.Level, 1);
    EXPECT_EQ(saved.Coins, 0);
    EXPECT_EQ(saved.HighScore, 0);
    EXPECT_EQ(saved.Income, 1.0f);
    EXPECT_TRUE(saved.UnlockedPlayers.empty());
    const std::string text = ReadText(dir + "/trace.jsonl");
    // Matches raw text, so the order of the keys in the trace matters too.
    EXPECT_NE(text.find("\"event\":\"save\",\"level\":1,\"coins\":0,\"highScore\":0"), std::string::npos);
}

TEST_F(SaveAtRun, AnotherWritersSaveIsLoadedAndWrittenBack) {
    const auto original = nrbf_fixture::Load("gamedata-three-players.hex");
    WriteBytes(save_files::SavePath(dir), original);
    ASSERT_EQ(RunHeadless(), 0);
    // Comparing whole files shows that 60 frames of running left the record as it was and that
    // writing it gives the same bytes.
    EXPECT_EQ(ReadBytes(save_files::SavePath(dir)), original);
}

TEST_F(SaveAtRun, DamagedSaveIsKeptAsideAndTheRunStillSucceeds) {
    auto damaged = nrbf_fixture::Load("gamedata-three-players.hex");
    // Cuts the stream short, so it can no longer be decoded.
    damaged.resize(100);
    WriteBytes(save_files::SavePath(dir), damaged);
    ASSERT_EQ(RunHeadless(), 0);
    EXPECT_EQ(ReadBytes(save_files::SavePath(dir) + ".bad"), damaged);
    auto saved = save_files::Decode(save_files::SavePath(dir));
    // First-start values, not the 3 and 42 that the damaged file was made from.
    EXPECT_EQ(saved.Level, 1);
    EXPECT_EQ(saved.Coins, 0);
    const std::string text = ReadText(dir + "/trace.jsonl");
    EXPECT_NE(text.find("\"level\":\"warning\",\"text\":\"The save file"), std::string::npos);
}

} // namespace
