/*
 * Drives the static Preferences store through a World per case, whose data folder holds the
 * store's file. Many tests write raw bytes there and then read a key: the first read loads the
 * file, so the bytes must be on the disk before any Preferences call. Reload drops what is in
 * memory and goes back to the disk, which tells saved values from unsaved ones. A file with bad
 * content is kept aside under a .bad name, while one that cannot be opened stays in place and
 * blocks saving.
 */
#include "host/platform/Preferences.h"

#include "host/core/Application.h"
#include "host/platform/Files.h"
#include "host/testing/World.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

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
    // Setting a key with another type replaces both value and type: Name goes from the string x to
    // the float 0.25, so GetString falls back to its default d.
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
    // Space, line feed, percent sign, two-byte UTF-8 letters, tab and equals sign could each upset
    // a line-based text format with percent escapes. The text is used as a value and then as a
    // key, since both must be escaped.
    const std::string odd = "two words\n100% \xC3\xA9t\xC3\xA9\t=";
    // The lowest 32-bit int, written as a subtraction because 2147483648 does not fit an int and
    // negating it would give a wider type.
    Preferences::SetInt("LeaderboardPlayerRank", -2147483647 - 1);
    Preferences::SetFloat("Volume", 0.1f);
    Preferences::SetString("LeaderboardPlayerName", odd);
    Preferences::SetString(odd, "");
    ASSERT_TRUE(Preferences::Save());
    // Set after the Save, so it lives in memory alone and the Reload must lose it.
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
        // No Save is called here, so the value can outlast the Reload only if Quit wrote it.
        w.Quit();
        Preferences::Reload();
        EXPECT_EQ(Preferences::GetInt("CURRENT"), 3);
    }
    // The first World is gone by now. The store is static, so a 3 still found here would have
    // leaked from one data folder into another.
    host::testing::World w;
    ASSERT_NE(w.DataDir(), firstFolder);
    EXPECT_FALSE(Preferences::HasKey("CURRENT"));
}

// Reads in binary, so zero bytes and carriage returns compare exactly. A file that is missing also
// gives an empty string, so check that it exists where the difference matters.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Preferences, FileThatIsNotOursGivesDefaultsAndIsKeptAside) {
    // The third text begins with a zero byte, so its length is given; without it the string would
    // end before its first character. The second has a well-formed header with version 2, which
    // must be refused although its entry would read.
    const std::string cases[] = {"hello\ni Music 1\n", "shutter-run preferences 2\ni Music 1\n",
                                 std::string("\0\xff\x01", 3), ""};
    for (const std::string& content : cases) {
        SCOPED_TRACE(content);
        host::testing::World w;
        { std::ofstream(PrefsPath(w) + ".bad") << "older"; }
        { std::ofstream(PrefsPath(w), std::ios::binary) << content; }
        // This read loads the file and moves it aside; the checks below look at what that left
        // behind. The streams above sit in blocks of their own so that they are closed, and their
        // bytes written, by now.
        EXPECT_EQ(Preferences::GetInt("Music", 5), 5);
        EXPECT_TRUE(w.Logs().Contains("cannot be read"));
        EXPECT_FALSE(fs::exists(PrefsPath(w)));
        ASSERT_TRUE(fs::exists(PrefsPath(w) + ".bad"));
        EXPECT_EQ(Slurp(PrefsPath(w) + ".bad"), content);
        // An earlier .bad file moves on to .bad.1 and is not overwritten, so a second mishap does
        // not cost what the first one kept.
        EXPECT_EQ(Slurp(PrefsPath(w) + ".bad.1"), "older");
        // The store works on: new values save and read back.
        Preferences::SetInt("Music", 0);
        ASSERT_TRUE(Preferences::Save());
        Preferences::Reload();
        EXPECT_EQ(Preferences::GetInt("Music", 5), 0);
    }
}

// A file edited or copied on another system: CR LF line ends, with or without a byte-order mark.
TEST(Preferences, WindowsLineEndsReadAsTheSameFileAndSaveWithLineFeeds) {
    // In key order, as the store writes them.
    const std::string lines[] = {"shutter-run preferences 1", "s LeaderboardPlayerName two%20words",
                                 "i MusicPreference 0", "f Volume 0.25"};
    for (const char* start : {"", "\xEF\xBB\xBF"}) {
        SCOPED_TRACE(*start ? "with a byte-order mark" : "without");
        host::testing::World w;
        // crlf goes onto the disk and lf is what a save should write: the same lines without the
        // mark or the carriage returns.
        std::string crlf = start, lf;
        for (const std::string& line : lines) {
            crlf += line + "\r\n";
            lf += line + "\n";
        }
        { std::ofstream(PrefsPath(w), std::ios::binary) << crlf; }
        EXPECT_EQ(Preferences::GetInt("MusicPreference", 1), 0);
        EXPECT_EQ(Preferences::GetFloat("Volume"), 0.25f);
        EXPECT_EQ(Preferences::GetString("LeaderboardPlayerName"), "two words");
        EXPECT_FALSE(w.Logs().Contains("preferences")) << "no warning for a file that reads whole";
        EXPECT_FALSE(fs::exists(PrefsPath(w) + ".bad"));
        Preferences::SetInt("MusicPreference", 1);
        ASSERT_TRUE(Preferences::Save());
        // The name's 15 letters, a space and a digit make the 17 characters replaced. Since one
        // value changes and no key is added, the rest of the file must come out byte for byte the
        // same.
        lf.replace(lf.find("MusicPreference 0"), 17, "MusicPreference 1");
        EXPECT_EQ(Slurp(PrefsPath(w)), lf);
    }
}

TEST(Preferences, BadLineCostsOnlyItsOwnSetting) {
    struct Case {
        const char* name;
        std::string lines; // after the header and the good line "i Keep 7"
        const char* warning;
    };
    const Case cases[] = {
        {"cut short", "f Volume 0.", "line 3: the last line is not ended"},
        {"bad number", "i Music 1x\n", "line 3: not an integer"},
        {"bad escape", "s Music %4\n", "line 3: a badly escaped text"},
        {"repeated key", "i Keep 8\n", "line 3: a repeated key"},
        {"unknown kind", "b Music 1\n", "line 3: an unknown kind of value"},
        {"no value", "i Music\n", "line 3: an entry without a value"},
        {"blank", "\n", "line 3: malformed entry"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host::testing::World w;
        const std::string original = "shutter-run preferences 1\ni Keep 7\n" + c.lines;
        { std::ofstream(PrefsPath(w), std::ios::binary) << original; }
        EXPECT_EQ(Preferences::GetInt("Keep"), 7);
        // A bad line sets nothing, not even the part that can be read: 1x does not become 1. For a
        // repeated key the first entry wins, so Keep above is 7 and not 8.
        EXPECT_EQ(Preferences::GetInt("Music", 5), 5);
        EXPECT_TRUE(w.Logs().Contains(PrefsPath(w) + ", " + c.warning)) << c.warning;
        EXPECT_EQ(Slurp(PrefsPath(w) + ".bad"), original);
        // What could be read is on the disk already: a crash now costs nothing more.
        EXPECT_EQ(Slurp(PrefsPath(w)), "shutter-run preferences 1\ni Keep 7\n");
    }
}

TEST(Preferences, FileOfGarbageLinesListsTheFirstFewOnly) {
    host::testing::World w;
    std::string text = "shutter-run preferences 1\n";
    for (int i = 0; i < 1000; ++i)
        text += "?\n";
    { std::ofstream(PrefsPath(w)) << text; }
    // The answer matters less than the load it sets off, which writes the log and the .bad file
    // checked below.
    EXPECT_FALSE(Preferences::HasKey("?"));
    EXPECT_TRUE(w.Logs().Contains("line 11: malformed entry"));
    EXPECT_FALSE(w.Logs().Contains("line 12:"));
    EXPECT_TRUE(w.Logs().Contains("990 more bad lines are left out"));
    EXPECT_EQ(Slurp(PrefsPath(w) + ".bad"), text);
}

// What cannot be opened is left exactly as it is, and no save goes over it that run.
void ExpectUnreadableLeftAlone(host::testing::World& w, const char* reason) {
    // Must be the first read of the World, as it is the one that finds the file unreadable.
    // Callers put the file in place before calling.
    EXPECT_EQ(Preferences::GetInt("Keep", 5), 5);
    EXPECT_TRUE(w.Logs().Contains(PrefsPath(w))) << reason;
    EXPECT_TRUE(w.Logs().Contains(reason)) << reason;
    EXPECT_TRUE(w.Logs().Contains("no setting is saved over it this run"));
    Preferences::SetInt("Keep", 1);
    EXPECT_EQ(Preferences::GetInt("Keep"), 1); // kept in memory for this run
    EXPECT_FALSE(Preferences::Save());
    EXPECT_TRUE(w.Logs().Contains("The preferences are not saved: " + PrefsPath(w)));
    // Counted after the refused Save has given its warning, so that the save at quit can be shown
    // to add none.
    const int warnings = w.Logs().Count(host::LogLevel::Warning);
    w.Quit(); // refused again, without a warning each time
    EXPECT_EQ(w.Logs().Count(host::LogLevel::Warning), warnings);
    // symlink_status looks at the entry itself, so even a link that leads nowhere would be noticed
    // under the .bad name.
    EXPECT_FALSE(fs::exists(fs::symlink_status(PrefsPath(w) + ".bad")));
}

TEST(Preferences, FileThatCannotBeOpenedIsNeverWrittenOver) {
    struct Case {
        const char* name;
        void (*make)(const std::string& path);
        std::string reason;
    };
    // The child keeps the folder from being empty, so a plain remove could not clear it out of the
    // way. The link points to itself, and following it ends in ELOOP.
    const Case cases[] = {
        {"a folder", [](const std::string& p) { fs::create_directories(p + "/inside"); },
         "is not a regular file"},
        {"a link loop", [](const std::string& p) { fs::create_symlink(p, p); }, std::strerror(ELOOP)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host::testing::World w;
        c.make(PrefsPath(w));
        // The type is taken without following links, since following the loop would fail;
        // comparing it afterwards shows that the entry was not replaced by a regular file.
        const fs::file_type before = fs::symlink_status(PrefsPath(w)).type();
        ExpectUnreadableLeftAlone(w, c.reason.c_str());
        EXPECT_EQ(fs::symlink_status(PrefsPath(w)).type(), before);
    }
}

TEST(Preferences, FileWithoutReadPermissionIsNeverWrittenOver) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads a file of mode 000";
    host::testing::World w;
    const std::string settings = "shutter-run preferences 1\ni Keep 7\n";
    { std::ofstream(PrefsPath(w)) << settings; }
    ASSERT_EQ(::chmod(PrefsPath(w).c_str(), 0), 0);
    ExpectUnreadableLeftAlone(w, std::strerror(EACCES));
    // Permission has to come back before Slurp, which would otherwise read nothing and fail the
    // comparison for the wrong reason.
    ASSERT_EQ(::chmod(PrefsPath(w).c_str(), 0600), 0);
    EXPECT_EQ(Slurp(PrefsPath(w)), settings);
    // Readable again, it is read again.
    Preferences::Reload();
    EXPECT_EQ(Preferences::GetInt("Keep"), 7);
}

TEST(Preferences, FailedSaveWarnsAndKeepsTheOldFile) {
    host::testing::World w;
    Preferences::SetInt("A", 1);
    ASSERT_TRUE(Preferences::Save());
    Preferences::SetInt("A", 2);
    // Save depends on a rename. With the next one made to fail, the file must still hold 1, and
    // the Reload below shows it by dropping the 2 from memory.
    host::Files::FailRenamesForTesting(1);
    EXPECT_FALSE(Preferences::Save());
    EXPECT_TRUE(w.Logs().Contains("The preferences cannot be saved"));
    Preferences::Reload();
    EXPECT_EQ(Preferences::GetInt("A"), 1);
}

TEST(Preferences, AFailureThatLastsIsToldOnceAndTheSaveThatWorksSaysSo) {
    host::testing::World w;
    Preferences::SetInt("A", 1);
    // Three failures for the three saves in the loop, so the fourth Save goes through.
    host::Files::FailRenamesForTesting(3);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(Preferences::Save());
    EXPECT_EQ(w.Logs().Count(host::LogLevel::Warning), 1);
    // Nothing was set since the failures, so values whose save failed must still count as unsaved;
    // the Reload then finds the 1 on the disk.
    EXPECT_TRUE(Preferences::Save());
    EXPECT_TRUE(w.Logs().Contains("The preferences are saved again"));
    Preferences::Reload();
    EXPECT_EQ(Preferences::GetInt("A"), 1);
}

} // namespace
