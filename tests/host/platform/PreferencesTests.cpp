#include "host/platform/Preferences.h"

#include "host/core/Application.h"
#include "host/platform/Files.h"
#include "host/testing/World.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {
namespace fs = std::filesystem;
using host::Preferences;

std::string PrefsPath(const host::testing::World& w) {
    return w.DataDir() + "/" + Preferences::FileName;
}

TEST(Preferences, DefaultsAndTypedValues) {
    host::testing::World w;
    EXPECT_EQ(Preferences::GetInt("MusicPreference", 1), 1);
    EXPECT_EQ(Preferences::GetString("LeaderboardPlayerName", "Player"), "Player");
    EXPECT_FALSE(Preferences::HasKey("MusicPreference"));
    Preferences::SetInt("MusicPreference", 0);
    Preferences::SetString("Name", "x");
    EXPECT_EQ(Preferences::GetInt("MusicPreference", 1), 0);
    // A key holds one value of one type: another type reads as the default.
    EXPECT_EQ(Preferences::GetFloat("MusicPreference", 2.5f), 2.5f);
    EXPECT_EQ(Preferences::GetInt("Name", 7), 7);
    Preferences::SetFloat("Name", 0.25f);
    EXPECT_EQ(Preferences::GetString("Name", "d"), "d");
    EXPECT_EQ(Preferences::GetFloat("Name"), 0.25f);
    Preferences::DeleteKey("Name");
    EXPECT_FALSE(Preferences::HasKey("Name"));
    Preferences::DeleteAll();
    EXPECT_FALSE(Preferences::HasKey("MusicPreference"));
}

TEST(Preferences, SavedValuesSurviveARestartAndUnsavedOnesDoNot) {
    host::testing::World w;
    const std::string odd = "two words\n100% \xC3\xA9t\xC3\xA9\t=";
    Preferences::SetInt("LeaderboardPlayerRank", -2147483647 - 1);
    Preferences::SetFloat("Volume", 0.1f);
    Preferences::SetString("LeaderboardPlayerName", odd);
    Preferences::SetString(odd, "");
    ASSERT_TRUE(Preferences::Save());
    Preferences::SetInt("Unsaved", 1);
    Preferences::Reload();
    EXPECT_EQ(Preferences::GetInt("LeaderboardPlayerRank"), -2147483647 - 1);
    EXPECT_EQ(Preferences::GetFloat("Volume"), 0.1f);
    EXPECT_EQ(Preferences::GetString("LeaderboardPlayerName"), odd);
    EXPECT_TRUE(Preferences::HasKey(odd));
    EXPECT_FALSE(Preferences::HasKey("Unsaved"));
}

TEST(Preferences, QuitSavesAndEachDataFolderHasItsOwnValues) {
    std::string firstFolder;
    {
        host::testing::World w;
        firstFolder = w.DataDir();
        Preferences::SetInt("CURRENT", 3);
        w.Quit();
        Preferences::Reload();
        EXPECT_EQ(Preferences::GetInt("CURRENT"), 3);
    }
    host::testing::World w;
    ASSERT_NE(w.DataDir(), firstFolder);
    EXPECT_FALSE(Preferences::HasKey("CURRENT"));
}

TEST(Preferences, DamagedFileGivesDefaultsWarningAndBadCopy) {
    struct Case {
        const char* name;
        std::string content;
    };
    const Case cases[] = {
        {"not ours", "hello\n"},
        {"truncated", "shutter-run preferences 1\ni Music 1"},
        {"bad number", "shutter-run preferences 1\ni Music 1x\n"},
        {"bad escape", "shutter-run preferences 1\ns Name %4\n"},
        {"repeated key", "shutter-run preferences 1\ni A 1\ni A 2\n"},
        {"unknown kind", "shutter-run preferences 1\nb A 1\n"},
        {"binary", std::string("\0\xff\x01", 3)},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host::testing::World w;
        { std::ofstream(PrefsPath(w), std::ios::binary) << c.content; }
        EXPECT_EQ(Preferences::GetInt("Music", 5), 5);
        EXPECT_TRUE(w.Logs().Contains("cannot be read"));
        EXPECT_FALSE(fs::exists(PrefsPath(w)));
        EXPECT_EQ(fs::file_size(PrefsPath(w) + ".bad"), c.content.size());
        // The store works on: new values save and read back.
        Preferences::SetInt("Music", 0);
        ASSERT_TRUE(Preferences::Save());
        Preferences::Reload();
        EXPECT_EQ(Preferences::GetInt("Music", 5), 0);
    }
}

TEST(Preferences, FailedSaveWarnsAndKeepsTheOldFile) {
    host::testing::World w;
    Preferences::SetInt("A", 1);
    ASSERT_TRUE(Preferences::Save());
    Preferences::SetInt("A", 2);
    host::Files::FailRenamesForTesting(1);
    EXPECT_FALSE(Preferences::Save());
    EXPECT_TRUE(w.Logs().Contains("The preferences cannot be saved"));
    Preferences::Reload();
    EXPECT_EQ(Preferences::GetInt("A"), 1);
}

} // namespace
