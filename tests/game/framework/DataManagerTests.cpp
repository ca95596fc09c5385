/*
 * Checks how progress is loaded, changed in memory and written back to one file in the GD folder
 * of the World's data directory. Creating a DataManager does the load, so a test that needs an
 * existing file writes it first, then compares the manager's fields, the decoded file, the save
 * events and the log. Later tests put damaged, unreadable or blocked files in the way, where the
 * stored bytes must be moved aside or left untouched. The last ones delete saves, after which a
 * new manager starts from the first-start values.
 */
#include "framework/DataManager.h"

#include "SaveFiles.h"
#include "framework/GameData.h"
#include "framework/SaveLoadManager.h"
#include "host/platform/Files.h"
#include "host/testing/World.h"
#include "nrbf/Fixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {
namespace fs = std::filesystem;
using host::testing::ReadBytes;
using host::testing::World;
using host::testing::WriteBytes;
using QVEngine::Scripts::Managers::DataManager;
using QVEngine::Scripts::Managers::GameData;
using QVEngine::Scripts::Managers::Helpers::SaveLoadManager;
using save_files::Decode;
using save_files::Record;
using save_files::SaveEvents;
using save_files::SavePath;
using Names = std::vector<std::string>;

// The load happens inside this call, so the save file and any start level must be in place before
// it. A second call while the first manager lives yields a duplicate that is marked for
// destruction.
DataManager& Create(World& w) {
    return w.Create("DataManager").AddComponent<DataManager>();
}

// The values that apply whenever no usable save was read, shared by the tests for missing,
// damaged, unreadable and deleted saves. Level and Income begin at 1, the same values that replace
// a stored 0.
void ExpectFirstStart(const DataManager& d) {
    EXPECT_EQ(d.Level, 1);
    EXPECT_EQ(d.Coins, 0);
    EXPECT_EQ(d.HighScore, 0);
    EXPECT_EQ(d.Income, 1.0f);
    EXPECT_TRUE(d.UnlockedPlayers.empty());
}

TEST(DataManager, FirstStartHasDefaultsAndNoFileUntilTheFirstSave) {
    World w;
    DataManager& d = Create(w);
    EXPECT_TRUE(d.IsLoaded());
    ExpectFirstStart(d);
    EXPECT_FALSE(d.CheckPlayer("ANY"));
    // Neither the load nor the lookup may create even the folder.
    EXPECT_FALSE(fs::exists(w.DataDir() + "/GD"));
    EXPECT_EQ(SaveLoadManager::DetermineSavePath(), w.DataDir() + "/GD/");
    d.SaveData();
    GameData saved = Decode(SavePath(w.DataDir()));
    EXPECT_EQ(saved.Version, 1);
    EXPECT_EQ(saved.Level, 1);
    EXPECT_EQ(saved.Income, 1.0f);
    EXPECT_TRUE(saved.UnlockedPlayers.empty());
}

TEST(DataManager, ReadsTheFileOncePerRun) {
    World w;
    WriteBytes(SavePath(w.DataDir()), Record(5, 10, 3, 1.5f, {"NINJA"}).Serialize());
    DataManager& d = Create(w);
    EXPECT_EQ(d.Level, 5);
    EXPECT_EQ(d.Coins, 10);
    EXPECT_EQ(d.HighScore, 3);
    EXPECT_EQ(d.Income, 1.5f);
    EXPECT_TRUE(d.CheckPlayer("NINJA"));
    // Player names are compared with case.
    EXPECT_FALSE(d.CheckPlayer("ninja"));
    d.AddCoins(5);
    // The file changes behind the running manager. The second load must ignore its 99 coins and
    // keep 10 + 5 = 15.
    WriteBytes(SavePath(w.DataDir()), Record(9, 99, 9, 9.0f, {}).Serialize());
    d.LoadData();
    EXPECT_EQ(d.Coins, 15); // coins added in memory are not lost to the file's older value
    EXPECT_EQ(d.Level, 5);
}

TEST(DataManager, StartLevelReplacesTheSavedLevelAtTheFirstLoadOnly) {
    World w;
    WriteBytes(SavePath(w.DataDir()), Record(5, 10, 3, 1.5f, {"NINJA"}).Serialize());
    // Set before creation, because the first load uses the value up.
    DataManager::SetStartLevel(2);
    DataManager& d = Create(w);
    EXPECT_EQ(d.Level, 2);
    EXPECT_EQ(d.Coins, 10); // the rest of the progress is the saved one
    d.SaveData();
    EXPECT_EQ(Decode(SavePath(w.DataDir())).Level, 2);
    // Taken once: a later first load (the next run) reads the file again.
    d.Level = 7;
    // 7 differs from both the first saved level, 5, and the start level, 2, so the last check can
    // tell which one the new manager took.
    d.SaveData();
    Destroy(d.GetGameObject());
    // Destruction takes effect at the end of the frame. Without this step the next manager would
    // be a duplicate of the old one and would not load.
    w.Step();
    EXPECT_EQ(Create(w).Level, 7);
}

TEST(DataManager, WritesOnRequestOnPauseAndOnQuitOnly) {
    World w;
    SaveEvents saves;
    DataManager& d = Create(w);
    // Without a second argument the coin calls change memory only: 5 - 2 = 3 coins, which reach
    // the file with the first unlock below.
    d.AddCoins(5);
    d.RemoveCoins(2);
    EXPECT_FALSE(fs::exists(SavePath(w.DataDir())));
    EXPECT_EQ(saves.count, 0);

    d.UnlockPlayer("RUNNER", true);
    d.UnlockPlayer("RUNNER", true); // already there: one copy, yet the file is written again
    EXPECT_EQ(d.UnlockedPlayers, Names{"RUNNER"});
    EXPECT_EQ(saves.count, 2);
    EXPECT_EQ(Decode(SavePath(w.DataDir())).Coins, 3);

    d.IncreaseIncome();
    d.IncreaseIncome();
    // Two raises bring 1.0 to about 1.2, compared with a tolerance because of float rounding. Each
    // raise saves, so the count goes from 2 to 4.
    EXPECT_NEAR(d.Income, 1.2f, 1e-5);
    EXPECT_EQ(saves.count, 4);

    // A reset goes back to this value, not to 0, and does not save by itself.
    d._initialCoins = 7;
    d.ResetCoins();
    EXPECT_EQ(d.Coins, 7);
    EXPECT_EQ(saves.count, 4);

    w.Pause(true);
    EXPECT_EQ(saves.count, 5);
    // Only entering the pause saves; leaving it does not.
    w.Pause(false);
    EXPECT_EQ(saves.count, 5);
    // Fields set directly cause no save, so the quit has to pick them up.
    d.Level = 4;
    d.HighScore = 12;
    w.Quit();
    EXPECT_EQ(saves.count, 6);
    EXPECT_NE(saves.last.find("\"event\":\"save\",\"level\":4,\"coins\":7,\"highScore\":12"),
              std::string::npos)
        << saves.last;
    GameData saved = Decode(SavePath(w.DataDir()));
    EXPECT_EQ(saved.Level, 4);
    EXPECT_EQ(saved.Coins, 7);
    EXPECT_NEAR(saved.Income, 1.2f, 1e-5);
    EXPECT_EQ(saved.UnlockedPlayers, Names{"RUNNER"});
}

TEST(DataManager, DuplicateAboutToGoWritesNothingOverTheSave) {
    World w;
    SaveEvents saves;
    WriteBytes(SavePath(w.DataDir()), Record(5, 10, 3, 1.5f, {"NINJA"}).Serialize());
    DataManager& d = Create(w);
    d.AddCoins(5);
    DataManager& duplicate = Create(w); // removed at the end of the frame, never loaded
    ASSERT_TRUE(duplicate.GetGameObject().IsMarkedForDestroy());
    w.Pause(true);
    w.Quit();
    // One save for the pause and one for the quit, both by the first manager. A save by the
    // duplicate would raise the count and could put its unloaded values over level 5 and 15 coins.
    EXPECT_EQ(saves.count, 2);
    GameData saved = Decode(SavePath(w.DataDir()));
    EXPECT_EQ(saved.Level, 5);
    EXPECT_EQ(saved.Coins, 15);
    EXPECT_EQ(saved.UnlockedPlayers, Names{"NINJA"});
}

// Only the bad values are replaced: in the second case level 0 becomes 1 and income -0.5 becomes
// 1.0, while the high score of 2 stays.
TEST(DataManager, StoredZeroIncomeAndLevelAreRepaired) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int level;
        int highScore;
    };
    const Case cases[] = {
        // Saved before any load: Income 0 and no list at all.
        {"record without a list", nrbf_fixture::Load("gamedata-no-list.hex"), 4, 6},
        {"level 0, income below 0", Record(0, 3, 2, -0.5f, {"A"}).Serialize(), 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        WriteBytes(SavePath(w.DataDir()), c.bytes);
        DataManager& d = Create(w);
        EXPECT_EQ(d.Level, c.level);
        EXPECT_EQ(d.HighScore, c.highScore);
        EXPECT_EQ(d.Income, 1.0f);
        // A record without a list must still leave a list that can take names.
        d.UnlockPlayer("NEW");
        EXPECT_TRUE(d.CheckPlayer("NEW"));
    }
}

TEST(DataManager, PlatformWrittenSavesLoadAndAreWrittenBackWithTheSameValues) {
    for (const char* file : {"gamedata-three-players.hex", "gamedata-pair-nulls.hex"}) {
        SCOPED_TRACE(file);
        World w;
        const std::vector<uint8_t> original = nrbf_fixture::Load(file);
        WriteBytes(SavePath(w.DataDir()), original);
        Create(w);
        // Decoded before the quit, because the quit writes over the file.
        GameData before = Decode(SavePath(w.DataDir()));
        w.Quit();
        GameData after = Decode(SavePath(w.DataDir()));
        EXPECT_EQ(after.Level, before.Level);
        EXPECT_EQ(after.Coins, before.Coins);
        EXPECT_EQ(after.HighScore, before.HighScore);
        EXPECT_EQ(after.Income, before.Income);
        EXPECT_EQ(after.UnlockedPlayers, before.UnlockedPlayers);
        // This file must come back byte for byte; the other one is held to equal values only.
        if (std::string(file) == "gamedata-three-players.hex") {
            EXPECT_EQ(ReadBytes(SavePath(w.DataDir())), original);
        }
    }
}

TEST(DataManager, DamagedSaveIsKeptAsideAndFirstStartValuesApply) {
    std::vector<uint8_t> cut = nrbf_fixture::Load("gamedata-three-players.hex");
    cut.resize(cut.size() / 2); // a crash in the middle of a write by an older version
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"garbage", {'n', 'o', 't', ' ', 'a', ' ', 's', 'a', 'v', 'e'}, "no stream header"},
        {"empty", {}, "ends before its end record"},
        {"truncated", cut, "ends before its end record"},
        {"foreign root", nrbf_fixture::Load("primitives-platform.hex"), "root object is not a GameData"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        const std::string path = SavePath(w.DataDir());
        // A copy from an earlier damaged save is already there. It must move on to .bad.1 so that
        // the new copy can take .bad without destroying it.
        WriteBytes(path + ".bad", {'o', 'l', 'd'});
        WriteBytes(path, c.bytes);
        DataManager& d = Create(w);
        ExpectFirstStart(d);
        EXPECT_TRUE(w.Logs().Contains("cannot be loaded"));
        EXPECT_TRUE(w.Logs().Contains(c.reason));
        // The damaged file is moved, not copied, which leaves the path free for the next save.
        EXPECT_FALSE(fs::exists(path));
        ASSERT_TRUE(fs::exists(path + ".bad"));
        EXPECT_EQ(ReadBytes(path + ".bad"), c.bytes); // the newest damaged copy
        EXPECT_EQ(ReadBytes(path + ".bad.1"), (std::vector<uint8_t>{'o', 'l', 'd'}));
        EXPECT_EQ(d.Notice(), "Your save was damaged. It is kept as QV.dat.bad and the game starts afresh.");
        // This save starts a new file with 4 coins, and the copy set aside must stay as it was.
        d.AddCoins(4, true);
        EXPECT_EQ(Decode(path).Coins, 4);
        EXPECT_EQ(ReadBytes(path + ".bad"), c.bytes);
        d.LoadNoticeSeen(); // the player played on
        EXPECT_EQ(d.Notice(), "");
    }
}

// What an older or another writer may leave after a whole record is not the player's progress.
TEST(DataManager, BytesAfterTheEndRecordAreLeftOutOnceAndTheNextSaveWritesTheFileWhole) {
    World w;
    const std::string path = SavePath(w.DataDir());
    const std::vector<uint8_t> record = Record(7, 70, 21, 1.5f, {"NINJA"}).Serialize();
    std::vector<uint8_t> file = record;
    // These are the 4 bytes that the warning counts.
    file.insert(file.end(), {0x0B, 'x', 'y', 'z'});
    WriteBytes(path, file);
    SaveEvents saves;
    DataManager& d = Create(w);
    EXPECT_EQ(d.Level, 7);
    EXPECT_EQ(d.Coins, 70);
    EXPECT_EQ(d.UnlockedPlayers, Names{"NINJA"});
    EXPECT_EQ(w.Logs().Count(host::LogLevel::Warning), 1);
    EXPECT_TRUE(w.Logs().Contains("The save file " + path +
                                  " has 4 bytes after its end record; they are left out, and the next save "
                                  "writes the file whole"));
    // The whole record was read and no progress was lost, so the player is told nothing and no
    // copy is set aside.
    EXPECT_EQ(d.Notice(), "");
    EXPECT_FALSE(fs::exists(path + ".bad"));
    EXPECT_EQ(ReadBytes(path), file) << "nothing is written before a save";
    // A repeated load does not read the file again, so the warning is not repeated.
    d.LoadData();
    EXPECT_EQ(w.Logs().Count(host::LogLevel::Warning), 1);
    // The save writes the record alone, so the file equals the original bytes without the 4 extra
    // ones.
    d.SaveData();
    EXPECT_EQ(ReadBytes(path), record);
}

// A save point that cannot write: the trace says so at every attempt, the log once while the
// reason lasts, the start screen while it lasts, and the next save point after the cause is gone
// writes the save.
TEST(DataManager, FailedSavesAreTracedToldOnceAndTriedAgainAtEverySavePoint) {
    World w;
    const std::string gd = w.DataDir() + "/GD";
    // Clears the name first, so that a plain file can take the folder's place.
    fs::remove_all(gd);
    WriteBytes(gd, {'x'}); // a file where the save folder should be
    SaveEvents saves;
    DataManager& d = Create(w);
    // Three save points follow: coins with saving asked for, an income raise and a pause. Each
    // fails and is traced, while the 5 coins stay in memory.
    d.AddCoins(5, true);
    d.IncreaseIncome();
    w.Pause(true);
    EXPECT_EQ(saves.count, 0);
    EXPECT_EQ(saves.failed, 3);
    // The comparison starts at the event name; whatever the trace puts before it is not checked.
    EXPECT_EQ(saves.last.substr(saves.last.find("\"event\"")),
              R"("event":"save","level":1,"coins":5,"highScore":0,"ok":false,)"
              R"("reason":"a file stands where the save folder GD should be"})");
    EXPECT_EQ(w.Logs().Count(host::LogLevel::Warning), 1);
    EXPECT_TRUE(w.Logs().Contains("The game cannot be saved: " + gd +
                                  " is a file, not a folder (moving it away lets the game save)"));
    // The log explains the obstacle in its own words, without the system's error text.
    EXPECT_FALSE(w.Logs().Contains("File exists"));
    EXPECT_EQ(d.Notice(), "Your progress could not be saved: a file stands where the save folder GD should "
                          "be. The game tries again at the next save.");
    EXPECT_EQ(ReadBytes(gd), std::vector<uint8_t>{'x'}) << "the file in the way is not the game's to remove";

    // With the obstacle gone the next save point needs no other help: it makes the folder and
    // writes 5 + 1 = 6 coins, including those from the failed attempts.
    fs::remove(gd);
    d.AddCoins(1, true);
    EXPECT_EQ(saves.count, 1);
    EXPECT_NE(saves.last.find(R"("coins":6,"highScore":0,"ok":true})"), std::string::npos) << saves.last;
    EXPECT_EQ(Decode(SavePath(w.DataDir())).Coins, 6);
    // A successful save clears this notice by itself, unlike the damaged-save notice, which the
    // test above ends with LoadNoticeSeen.
    EXPECT_EQ(d.Notice(), "");
    EXPECT_TRUE(w.Logs().Contains("The game is saved again: " + SavePath(w.DataDir())));
}

// Play goes on from the first-start values, and no save of the run lands on the file.
void ExpectUnreadableSaveLeftAlone(World& w, const std::string& reason) {
    // The caller has already put the unreadable entry at the save path; the load happens in Create
    // below.
    SaveEvents saves;
    const std::string path = SavePath(w.DataDir());
    DataManager& d = Create(w);
    ExpectFirstStart(d);
    EXPECT_TRUE(w.Logs().Contains("The save file cannot be read and is left as it is"));
    EXPECT_TRUE(w.Logs().Contains(path)) << reason;
    EXPECT_TRUE(w.Logs().Contains(reason)) << reason;
    // The coins are added as usual, but the save is refused, with a warning of its own besides the
    // one from the load.
    d.AddCoins(4, true);
    EXPECT_TRUE(w.Logs().Contains("The game is not saved: " + path + " could not be read at start"));
    // Taken after the first refusal, so the income raise, the pause and the quit must add no
    // further warning.
    const int warnings = w.Logs().Count(host::LogLevel::Warning);
    d.IncreaseIncome();
    w.Pause(true);
    w.Quit();
    EXPECT_EQ(saves.count, 0);
    EXPECT_EQ(w.Logs().Count(host::LogLevel::Warning), warnings); // told once, not at every refused save
    // symlink_status looks at the entry itself, so even a link that leads nowhere would count as a
    // copy set aside.
    EXPECT_FALSE(fs::exists(fs::symlink_status(path + ".bad")));
}

TEST(DataManager, SaveThatCannotBeOpenedIsNeverWrittenOver) {
    // make puts something that cannot be read at the save path, and reason is the text the log
    // must give for it.
    struct Case {
        const char* name;
        void (*make)(const std::string& path);
        std::string reason;
    };
    const Case cases[] = {
        {"a folder", [](const std::string& p) { fs::create_directories(p + "/inside"); },
         "is not a regular file"},
        {"a link loop",
         [](const std::string& p) {
             // The link needs its parent folder, which does not exist before a first save.
             fs::create_directories(fs::path(p).parent_path());
             // The link points at itself, so opening it fails with ELOOP.
             fs::create_symlink(p, p);
         },
         std::strerror(ELOOP)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        c.make(SavePath(w.DataDir()));
        // The type is read without following links, since following the loop would fail. The same
        // type afterwards shows that the entry was not replaced by a regular save.
        const fs::file_type before = fs::symlink_status(SavePath(w.DataDir())).type();
        ExpectUnreadableSaveLeftAlone(w, c.reason);
        EXPECT_EQ(fs::symlink_status(SavePath(w.DataDir())).type(), before);
    }
}

TEST(DataManager, SaveWithoutReadPermissionIsNeverWrittenOver) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads a file of mode 000";
    World w;
    const std::vector<uint8_t> progress = Record(5, 10, 3, 1.5f, {"NINJA"}).Serialize();
    WriteBytes(SavePath(w.DataDir()), progress);
    // Takes away all permissions, so opening the file fails with EACCES although its content is a
    // good record.
    ASSERT_EQ(::chmod(SavePath(w.DataDir()).c_str(), 0), 0);
    ExpectUnreadableSaveLeftAlone(w, std::strerror(EACCES));
    // Permission is given back so that the test itself can read the bytes and compare them.
    ASSERT_EQ(::chmod(SavePath(w.DataDir()).c_str(), 0600), 0);
    EXPECT_EQ(ReadBytes(SavePath(w.DataDir())), progress);
}

TEST(DataManager, DamagedSaveThatCannotBeMovedAsideIsNeverWrittenOver) {
    World w;
    const std::string path = SavePath(w.DataDir());
    WriteBytes(path, {'n', 'o', 't', ' ', 'a', ' ', 's', 'a', 'v', 'e'});
    // Setting a save aside pushes older copies up by one number. With .bad and .bad.1 both taken
    // the chain reaches .bad.2, where the folder blocks it.
    WriteBytes(path + ".bad", {'1'});
    WriteBytes(path + ".bad.1", {'2'});
    fs::create_directories(path + ".bad.2/inside"); // no file can be renamed over it
    SaveEvents saves;
    DataManager& d = Create(w);
    ExpectFirstStart(d);
    EXPECT_TRUE(w.Logs().Contains("stays where it is"));
    // Both this save and the one at quit must be refused, because the path still holds the only
    // copy of the damaged bytes.
    d.AddCoins(4, true);
    w.Quit();
    EXPECT_EQ(saves.count, 0);
    EXPECT_EQ(ReadBytes(path), (std::vector<uint8_t>{'n', 'o', 't', ' ', 'a', ' ', 's', 'a', 'v', 'e'}));
    EXPECT_EQ(ReadBytes(path + ".bad"), std::vector<uint8_t>{'1'});
}

TEST(DataManager, FailedWriteLeavesTheOldSaveWhole) {
    World w;
    SaveEvents saves;
    DataManager& d = Create(w);
    d.AddCoins(10, true);
    // Makes one rename fail. The save relies on a rename to finish, so the old file stays complete
    // until the new one is ready to replace it.
    host::Files::FailRenamesForTesting(1);
    d.AddCoins(5, true);
    EXPECT_TRUE(w.Logs().Contains("The game cannot be saved"));
    EXPECT_EQ(saves.count, 1); // the failed write is no save
    EXPECT_EQ(Decode(SavePath(w.DataDir())).Coins, 10);
    // One entry in the folder means that only the old save is there and the failed attempt left no
    // partial file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(w.DataDir() + "/GD"), fs::directory_iterator()), 1);
    // The failed write did not undo the coins in memory, so this save writes 10 + 5 = 15.
    d.SaveData();
    EXPECT_EQ(Decode(SavePath(w.DataDir())).Coins, 15);
}

TEST(SaveLoadManager, DeleteSaveFolderRemovesReadOnlyEntriesButNothingOutside) {
    World w;
    const std::string gd = w.DataDir() + "/GD";
    const std::string outside = w.DataDir() + "/outside";
    fs::create_directories(gd + "/nested");
    fs::create_directories(outside);
    WriteBytes(outside + "/keep.txt", {'k'});
    WriteBytes(gd + "/QV.dat", Record(3, 3, 3, 1.0f, {}).Serialize());
    WriteBytes(gd + "/nested/other.dat", {'x'});
    // Both links lead out of the save folder. The links themselves must be removed, while the
    // folder and file they point to stay.
    fs::create_directory_symlink(outside, gd + "/link-to-folder");
    fs::create_symlink(outside + "/keep.txt", gd + "/link-to-file");
    ::chmod((gd + "/QV.dat").c_str(), 0444);
    ::chmod((gd + "/nested/other.dat").c_str(), 0444);
    ::chmod((gd + "/nested").c_str(), 0555);

    // The nested folder has mode 0555, which normally keeps its entries from being removed, so the
    // deletion has to deal with permissions before it can empty the folder.
    SaveLoadManager::DeleteSaveFolder();
    // Checks the entry itself, so a link left behind would be noticed even if its target were
    // gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(gd)));
    EXPECT_TRUE(fs::exists(outside + "/keep.txt"));
    EXPECT_EQ(w.Logs().Count(host::LogLevel::Warning), 0);

    // A save folder that is itself a link: the link goes, its target stays.
    fs::create_directory_symlink(outside, gd);
    SaveLoadManager::DeleteSaveFolder();
    EXPECT_FALSE(fs::exists(fs::symlink_status(gd)));
    EXPECT_TRUE(fs::exists(outside + "/keep.txt"));

    // A plain file of that name is no save folder, and no folder tree either.
    WriteBytes(gd, {'f'});
    // This call leaves a plain file alone without a warning, whereas DeleteDirectory on the same
    // path reports it. Neither removes the file.
    SaveLoadManager::DeleteSaveFolder();
    EXPECT_EQ(w.Logs().Count(host::LogLevel::Warning), 0);
    SaveLoadManager::DeleteDirectory(gd);
    EXPECT_TRUE(w.Logs().Contains("not a folder"));
    EXPECT_EQ(ReadBytes(gd), std::vector<uint8_t>{'f'});
    // Frees the name again, so the manager created next finds no save and nothing in the way of
    // its folder.
    fs::remove(gd);

    // The next run starts from the first-start values.
    ExpectFirstStart(Create(w));
}

TEST(SaveLoadManager, DeleteSaveRemovesOneFile) {
    World w;
    WriteBytes(SavePath(w.DataDir()), Record(3, 3, 3, 1.0f, {}).Serialize());
    WriteBytes(w.DataDir() + "/GD/other.dat", {'x'});
    // The argument is a file name inside the save folder, not a path, and the other file there
    // must survive.
    SaveLoadManager::DeleteSave("QV.dat");
    // Deleting a file that does not exist is allowed and changes nothing.
    SaveLoadManager::DeleteSave("missing.dat");
    EXPECT_FALSE(fs::exists(SavePath(w.DataDir())));
    EXPECT_TRUE(fs::exists(w.DataDir() + "/GD/other.dat"));
    // Load reports an absent file as an empty optional, not as a GameData with first-start values.
    EXPECT_FALSE(SaveLoadManager::Load<GameData>("QV.dat").has_value());
}

} // namespace
