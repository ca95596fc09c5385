/*
 * Takes and releases locks on a temporary folder with several FolderLock objects inside one
 * process, so holders are told apart by object, not by process. Holding the lock must leave the
 * folder empty, and a Take that cannot open its folder must give the reason through the optional
 * string.
 */
#include "host/platform/FolderLock.h"
#include "host/testing/Files.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {
using Result = host::FolderLock::Result;

TEST(FolderLock, OneHolderAtATimeAndNothingLeftInTheFolder) {
    host::testing::TempDir dir("lock");
    host::FolderLock first, second;
    EXPECT_EQ(first.Take(dir.Path()), Result::Taken);
    EXPECT_EQ(second.Take(dir.Path()), Result::HeldElsewhere);
    EXPECT_FALSE(second.Held());
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
    first.Release();
    EXPECT_EQ(second.Take(dir.Path()), Result::Taken);
    second.Release();
    {
        host::FolderLock scoped;
        EXPECT_EQ(scoped.Take(dir.Path()), Result::Taken);
        EXPECT_EQ(first.Take(dir.Path()), Result::HeldElsewhere);
    }
    EXPECT_EQ(first.Take(dir.Path()), Result::Taken); // let go with its holder
}

TEST(FolderLock, FolderThatCannotBeOpenedFailsWithTheReason) {
    host::testing::TempDir dir("lock");
    host::FolderLock lock;
    std::string error;
    // The temporary folder exists but its child does not, so the system's own text for ENOENT ends
    // the message.
    EXPECT_EQ(lock.Take(dir.Path() + "/missing", &error), Result::Failed);
    EXPECT_EQ(error, "cannot open the folder " + dir.Path() + "/missing: No such file or directory");
}

} // namespace
