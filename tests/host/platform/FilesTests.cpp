/*
 * Checks atomic replacement, size-limited reading, setting damaged files aside and clearing
 * leftovers against real files on disk. Each test makes its own World and works in that World's
 * data folder, so counts of folder entries start from nothing. A test puts files in place, calls a
 * Files operation, and then reads the folder back to see what changed and what had to stay.
 * Failures are judged by the returned status and by part of the error text.
 */
#include "host/platform/Files.h"

#include "host/testing/World.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {
namespace fs = std::filesystem;
using host::Files;
using host::testing::ReadText;

// Counts the direct entries only: a subfolder adds one, whatever it holds. The iterator skips "."
// and "..", and it throws when the folder is missing.
int EntriesIn(const std::string& folder) {
    int n = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(folder))
        ++n;
    return n;
}

TEST(Files, WriteReplacesWholeFileAndLeavesNoTemporary) {
    host::testing::World w;
    std::string path = w.DataDir() + "/f.dat";
    // The length is given because a plain literal would stop at the zero byte: 5 + 1 + 7 = 13
    // bytes. The second text is far shorter, so any old tail left behind would show in the
    // comparison below.
    ASSERT_TRUE(Files::WriteAtomically(path, std::string("first\0version", 13)));
    ASSERT_TRUE(Files::WriteAtomically(path, "2"));
    EXPECT_EQ(ReadText(path), "2");
    EXPECT_EQ(EntriesIn(w.DataDir()), 1);
}

TEST(Files, TemporariesLeftByACrashedWriteAreClearedByTheNextOne) {
    host::testing::World w;
    std::string path = w.DataDir() + "/f.dat";
    // The unnamed stream is destroyed at the end of the statement, so the file is closed and its
    // text is on disk before the write under test starts.
    std::ofstream(path + ".tmp-Ab3xYz") << "half a save";
    std::ofstream(w.DataDir() + "/other.dat.tmp-Ab3xYz") << "another file's";
    // Four characters follow ".tmp-" here, not six as in the name that is cleared, so the shared
    // beginning alone must not get a file deleted.
    std::ofstream(path + ".tmp-keep") << "not a temporary of ours";
    // The link's name has the right form, but a link is not a file the write left behind. It
    // points at the other file's temporary, which must survive too.
    fs::create_symlink(w.DataDir() + "/other.dat.tmp-Ab3xYz", path + ".tmp-Link01");
    ASSERT_TRUE(Files::WriteAtomically(path, "whole"));
    EXPECT_FALSE(fs::exists(path + ".tmp-Ab3xYz"));
    EXPECT_TRUE(fs::exists(w.DataDir() + "/other.dat.tmp-Ab3xYz"));
    EXPECT_TRUE(fs::exists(path + ".tmp-keep"));
    EXPECT_TRUE(fs::is_symlink(path + ".tmp-Link01"));
    EXPECT_EQ(ReadText(path), "whole");
}

TEST(Files, FailedRenameLeavesOldFileWhole) {
    host::testing::World w;
    std::string path = w.DataDir() + "/f.dat";
    ASSERT_TRUE(Files::WriteAtomically(path, "old content"));
    // Arms exactly one failure. The write at the end of the test goes through without any reset,
    // which shows that the count was used up.
    Files::FailRenamesForTesting(1);
    std::string error;
    EXPECT_FALSE(Files::WriteAtomically(path, "new", &error));
    EXPECT_NE(error.find("cannot rename"), std::string::npos) << error;
    EXPECT_EQ(ReadText(path), "old content");
    EXPECT_EQ(EntriesIn(w.DataDir()), 1); // the temporary file is gone too
    EXPECT_TRUE(Files::WriteAtomically(path, "new"));
    EXPECT_EQ(ReadText(path), "new");
}

TEST(Files, WriteIntoMissingFolderFailsWithReason) {
    host::testing::World w;
    std::string error;
    // The parent folders are not created on the way: the write stops at its first step, making the
    // temporary beside the target.
    EXPECT_FALSE(Files::WriteAtomically(w.DataDir() + "/no/such/f.dat", "x", &error));
    EXPECT_NE(error.find("cannot create a temporary file"), std::string::npos) << error;
}

TEST(Files, ReadAllTellsMissingUnreadableAndTooLargeApart) {
    host::testing::World w;
    const std::string dir = w.DataDir();
    std::string path = dir + "/f.dat", out, error;
    EXPECT_EQ(Files::ReadAll(path, 100, out), Files::ReadStatus::Missing);
    ASSERT_TRUE(Files::WriteAtomically(path, std::string("a\0b", 3)));
    // The limit is inclusive: the file holds 3 bytes, so a limit of 3 reads it whole, zero byte
    // included, and a limit of 2 refuses it.
    EXPECT_EQ(Files::ReadAll(path, 3, out), Files::ReadStatus::Ok);
    EXPECT_EQ(out, std::string("a\0b", 3));
    EXPECT_EQ(Files::ReadAll(path, 2, out, &error), Files::ReadStatus::TooLarge);
    EXPECT_NE(error.find("too large"), std::string::npos) << error;

    // Things that cannot be opened or read as a file, even by root. A pipe gives an error at once,
    // not a wait for a writer.
    ASSERT_EQ(::mkfifo((dir + "/pipe").c_str(), 0600), 0);
    // A link to itself can never be resolved, so opening it gives ELOOP for every user. The
    // expected text comes from strerror, which keeps the test free of one system's wording.
    fs::create_symlink(dir + "/loop", dir + "/loop");
    struct Case {
        std::string path;
        const char* reason;
    };
    const Case cases[] = {
        {dir, "is not a regular file"},
        {dir + "/pipe", "is not a regular file"},
        {dir + "/loop", std::strerror(ELOOP)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Without this, the message of the case before could satisfy the checks on this one.
        error.clear();
        EXPECT_EQ(Files::ReadAll(c.path, 100, out, &error), Files::ReadStatus::Unreadable);
        EXPECT_NE(error.find(c.path), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(Files, ReadAllOfAFileWithoutReadPermissionIsUnreadable) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads a file of mode 000";
    host::testing::World w;
    std::string path = w.DataDir() + "/f.dat", out, error;
    ASSERT_TRUE(Files::WriteAtomically(path, "progress"));
    // The mode changes after the write, so the content is there but closed to its owner. Deleting
    // the file later needs rights on the folder, not on the file, so mode 0 does not stand in the
    // way of a cleanup.
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
    EXPECT_EQ(Files::ReadAll(path, 100, out, &error), Files::ReadStatus::Unreadable);
    EXPECT_NE(error.find(std::strerror(EACCES)), std::string::npos) << error;
}

TEST(Files, MoveAsideKeepsTheThreeNewestDamagedCopies) {
    host::testing::World w;
    std::string path = w.DataDir() + "/f.dat";
    // Each round shifts the older copies one place. After three rounds .bad, .bad.1 and .bad.2
    // hold third, second and first; the fourth round pushes "first" out.
    for (const char* content : {"first", "second", "third", "fourth"}) {
        ASSERT_TRUE(Files::WriteAtomically(path, content));
        EXPECT_TRUE(Files::MoveAside(path));
        EXPECT_FALSE(fs::exists(path));
    }
    EXPECT_EQ(ReadText(path + ".bad"), "fourth");
    EXPECT_EQ(ReadText(path + ".bad.1"), "third");
    EXPECT_EQ(ReadText(path + ".bad.2"), "second");
    EXPECT_EQ(EntriesIn(w.DataDir()), 3);
    std::string error;
    // The last round already took the file away, so there is nothing to move, and that counts as a
    // failure with a reason.
    EXPECT_FALSE(Files::MoveAside(path, &error));
    EXPECT_FALSE(error.empty());
}

TEST(Files, MoveAsideFillsAGapWithoutDroppingACopy) {
    host::testing::World w;
    std::string path = w.DataDir() + "/f.dat";
    ASSERT_TRUE(Files::WriteAtomically(path + ".bad", "older"));
    // With .bad.1 free, only .bad has to shift, and .bad.2 can stay. Shifting every copy
    // regardless would lose "oldest" although there was room for all three.
    ASSERT_TRUE(Files::WriteAtomically(path + ".bad.2", "oldest"));
    ASSERT_TRUE(Files::WriteAtomically(path, "newest"));
    EXPECT_TRUE(Files::MoveAside(path));
    EXPECT_EQ(ReadText(path + ".bad"), "newest");
    EXPECT_EQ(ReadText(path + ".bad.1"), "older");
    EXPECT_EQ(ReadText(path + ".bad.2"), "oldest");
}

TEST(Files, MoveAsideThatCannotShiftTheCopiesMovesNothing) {
    host::testing::World w;
    std::string path = w.DataDir() + "/f.dat";
    ASSERT_TRUE(Files::WriteAtomically(path + ".bad", "older"));
    ASSERT_TRUE(Files::WriteAtomically(path + ".bad.1", "oldest"));
    // A folder in the oldest place: a file cannot be renamed over it.
    fs::create_directories(path + ".bad.2/inside");
    ASSERT_TRUE(Files::WriteAtomically(path, "newest"));
    std::string error;
    // The copies must shift from the oldest end, or .bad would overwrite .bad.1. That first step
    // fails here, hence .bad.1 in the message, and the file itself has not been touched yet.
    EXPECT_FALSE(Files::MoveAside(path, &error));
    EXPECT_NE(error.find(path + ".bad.1"), std::string::npos) << error;
    EXPECT_EQ(ReadText(path), "newest");
    EXPECT_EQ(ReadText(path + ".bad"), "older");
    EXPECT_EQ(ReadText(path + ".bad.1"), "oldest");
}

TEST(Files, RemoveLeftoversTakesOnlyProbesAndTemporaries) {
    host::testing::World w;
    const std::string dir = w.DataDir() + "/";
    // What makes a leftover is six letters or digits at the very end, after ".write-test-" or
    // after a file name and ".tmp-".
    const char* gone[] = {".write-test-Ab3xYz", "QV.dat.tmp-9zZa0b", "preferences.txt.tmp-q1W2e3"};
    // The near misses break that form in one place each: too few characters, a "!" among the six,
    // no file name before ".tmp-", or more text after the six.
    const char* kept[] = {"QV.dat",         "QV.dat.bad",  ".write-test-abc", ".write-test-Ab3xY!",
                          "notes.tmp-keep", ".tmp-Ab3xYz", "x.tmp-Ab3xYz.old"};
    for (const char* name : gone)
        std::ofstream(dir + name) << "left by a killed run";
    for (const char* name : kept)
        std::ofstream(dir + name) << "someone's";
    // Both names match the form, but one is a folder and the other a link. Only regular files may
    // be deleted, and the result counts just those three.
    fs::create_directory(dir + "photos.tmp-Ab3xYz");
    fs::create_symlink(dir + "QV.dat", dir + ".write-test-Link01");
    EXPECT_EQ(Files::RemoveLeftovers(w.DataDir()), 3);
    for (const char* name : gone)
        EXPECT_FALSE(fs::exists(dir + name)) << name;
    for (const char* name : kept)
        EXPECT_TRUE(fs::exists(dir + name)) << name;
    EXPECT_TRUE(fs::is_directory(dir + "photos.tmp-Ab3xYz"));
    EXPECT_TRUE(fs::is_symlink(dir + ".write-test-Link01"));
    // A folder that does not exist has nothing to clear, so the result is 0 and not an error
    // value.
    EXPECT_EQ(Files::RemoveLeftovers(dir + "no-such-folder"), 0);
}

} // namespace
