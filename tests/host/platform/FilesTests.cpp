#include "host/platform/Files.h"

#include "host/testing/World.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace {
namespace fs = std::filesystem;
using host::Files;
using host::testing::ReadText;

int EntriesIn(const std::string& folder) {
    int n = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(folder))
        ++n;
    return n;
}

TEST(Files, WriteReplacesWholeFileAndLeavesNoTemporary) {
    host::testing::World w;
    std::string path = w.DataDir() + "/f.dat";
    ASSERT_TRUE(Files::WriteAtomically(path, std::string("first\0version", 13)));
    ASSERT_TRUE(Files::WriteAtomically(path, "2"));
    EXPECT_EQ(ReadText(path), "2");
    EXPECT_EQ(EntriesIn(w.DataDir()), 1);
}

TEST(Files, TemporariesLeftByACrashedWriteAreClearedByTheNextOne) {
    host::testing::World w;
    std::string path = w.DataDir() + "/f.dat";
    std::ofstream(path + ".tmp-Ab3xYz") << "half a save";
    std::ofstream(w.DataDir() + "/other.dat.tmp-Ab3xYz") << "another file's";
    std::ofstream(path + ".tmp-keep") << "not a temporary of ours";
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
    EXPECT_FALSE(Files::WriteAtomically(w.DataDir() + "/no/such/f.dat", "x", &error));
    EXPECT_NE(error.find("cannot create a temporary file"), std::string::npos) << error;
}

TEST(Files, ReadAllTellsMissingFromTooLargeAndReadsBytes) {
    host::testing::World w;
    std::string path = w.DataDir() + "/f.dat", out, error;
    EXPECT_EQ(Files::ReadAll(path, 100, out), Files::ReadStatus::Missing);
    ASSERT_TRUE(Files::WriteAtomically(path, std::string("a\0b", 3)));
    EXPECT_EQ(Files::ReadAll(path, 3, out), Files::ReadStatus::Ok);
    EXPECT_EQ(out, std::string("a\0b", 3));
    EXPECT_EQ(Files::ReadAll(path, 2, out, &error), Files::ReadStatus::Failed);
    EXPECT_NE(error.find("too large"), std::string::npos) << error;
    EXPECT_EQ(Files::ReadAll(w.DataDir(), 100, out, &error), Files::ReadStatus::Failed);
    // A pipe where the file should be: an error at once, not a wait for a writer.
    ASSERT_EQ(::mkfifo((w.DataDir() + "/pipe").c_str(), 0600), 0);
    EXPECT_EQ(Files::ReadAll(w.DataDir() + "/pipe", 100, out, &error), Files::ReadStatus::Failed);
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
}

TEST(Files, MoveAsideReplacesAnOlderBadCopy) {
    host::testing::World w;
    std::string path = w.DataDir() + "/f.dat";
    ASSERT_TRUE(Files::WriteAtomically(path + ".bad", "older"));
    ASSERT_TRUE(Files::WriteAtomically(path, "newer"));
    EXPECT_TRUE(Files::MoveAside(path));
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(ReadText(path + ".bad"), "newer");
    std::string error;
    EXPECT_FALSE(Files::MoveAside(path, &error));
    EXPECT_FALSE(error.empty());
}

} // namespace
