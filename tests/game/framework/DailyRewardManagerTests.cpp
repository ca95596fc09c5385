/*
 * Tests a timed reward on a clock set by hand, in a time zone with summer time. The manager stores
 * the next due time in the preferences, and both the yes-or-no answer and the time left are worked
 * out from it. A missing or unreadable time counts as one full interval away, so nothing is due
 * until a reset stores a time.
 */
#include "framework/DailyRewardManager.h"

#include "host/platform/Clock.h"
#include "host/platform/Preferences.h"
#include "host/testing/World.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {
using host::DateTime;
using host::TimeSpan;
using host::testing::World;
using QVEngine::Scripts::Managers::DailyRewardManager;

class DailyReward : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        ::tzset();
        // 2024-01-01 05:00 UTC: with the default six hours the reward is due at 11:00 UTC.
        host::Clock::SetForTesting(DateTime::FromParts(2024, 1, 1, 5, 0, 0)->Ticks());
    }
    // Clock and time zone are shared by the whole process, so both are put back for the tests that
    // follow.
    void TearDown() override {
        host::Clock::UseSystemClock();
        ::unsetenv("TZ");
        ::tzset();
    }
    World w;
    // Members are built before SetUp runs, and w before rewards, which needs it. The manager is
    // therefore created before the test clock is set.
    DailyRewardManager& rewards = w.Create("DailyReward").AddComponent<DailyRewardManager>();
};

TEST_F(DailyReward, NeverResetMeansAlwaysOneIntervalAway) {
    // The advances add up to 0, 7 and 1007 hours, and the reward stays six hours away throughout.
    for (int hours : {0, 7, 1000}) {
        host::Clock::AdvanceForTesting(TimeSpan(hours, 0, 0));
        EXPECT_FALSE(rewards.CanRewardNow());
        EXPECT_EQ(rewards.TimeUntilReward(), TimeSpan(6, 0, 0));
    }
    // Asking for the reward stores nothing; it takes a reset to do that.
    EXPECT_FALSE(host::Preferences::HasKey(DailyRewardManager::PpkDailyReward));
    // Six hours from now falling in either pass of the hour the clocks go back.
    for (int minute : {30, 90}) {
        // 18:30 UTC plus six hours is 00:30 UTC, the first 02:30 local time; 19:30 plus six is
        // 01:30 UTC, the second 02:30. A sum in local time alone could not tell them apart and
        // might be an hour off.
        host::Clock::SetForTesting(DateTime::FromParts(2024, 10, 26, 18, 0, 0)->Ticks() +
                                   TimeSpan(0, minute, 0).Ticks());
        EXPECT_EQ(rewards.TimeUntilReward(), TimeSpan(6, 0, 0)) << minute;
    }
}

TEST_F(DailyReward, ResetMakesTheRewardDueOneIntervalLaterAndStoresIt) {
    rewards.ResetNextRewardTime();
    host::Preferences::Reload(); // the store was written to its file at once
    // A valid stored number can be negative, so the sign alone does not make a value unreadable.
    EXPECT_EQ(host::Preferences::GetString(DailyRewardManager::PpkDailyReward), "-8584975000854775808");
    EXPECT_EQ(rewards.NextRewardTime().ToString(), "2024-01-01 12:00:00"); // local time in Paris
    host::Clock::AdvanceForTesting(TimeSpan(5, 59, 59));
    EXPECT_FALSE(rewards.CanRewardNow());
    EXPECT_EQ(rewards.TimeUntilReward(), TimeSpan(0, 0, 1));
    // The last second makes it six hours exactly, and the reward is due at that moment, not after
    // it.
    host::Clock::AdvanceForTesting(TimeSpan(0, 0, 1));
    EXPECT_TRUE(rewards.CanRewardNow());
    host::Clock::AdvanceForTesting(TimeSpan(100, 0, 0));
    EXPECT_TRUE(rewards.CanRewardNow());
    // Once due it stays due, and the time left goes below zero instead of stopping there.
    EXPECT_EQ(rewards.TimeUntilReward(), -TimeSpan(100, 0, 0));
    // Due in either pass of the hour the clocks go back: still six hours of real time.
    for (int minute : {30, 90}) {
        host::Clock::SetForTesting(DateTime::FromParts(2024, 10, 26, 18, 0, 0)->Ticks() +
                                   TimeSpan(0, minute, 0).Ticks());
        rewards.ResetNextRewardTime();
        EXPECT_EQ(rewards.TimeUntilReward(), TimeSpan(6, 0, 0)) << minute;
    }
}

TEST_F(DailyReward, UnreadableStoredTimeCountsAsAbsentWithOneWarning) {
    for (const char* stored : {"soon", "12abc", "-1", "99999999999999999999"}) {
        SCOPED_TRACE(stored);
        host::Preferences::SetString(DailyRewardManager::PpkDailyReward, stored);
        // The log is cleared for each value, so the count below covers this one alone.
        w.Logs().Clear();
        EXPECT_FALSE(rewards.CanRewardNow());
        EXPECT_EQ(rewards.TimeUntilReward(), TimeSpan(6, 0, 0));
        // The two calls above share one warning, although both meet the same bad value.
        EXPECT_EQ(w.Logs().Count(host::LogLevel::Warning), 1);
        EXPECT_TRUE(w.Logs().Contains(std::string("\"") + stored + "\" is not a time"));
    }
}

TEST_F(DailyReward, RewardAmounts) {
    EXPECT_EQ(rewards.GetDefaultReward(), 30);
    bool sawTop = false, sawBottom = false;
    // Both ends count, which makes 31 possible amounts. With even chances, 3000 draws practically
    // never miss the 20 or the 50.
    for (int i = 0; i < 3000; ++i) {
        int r = rewards.GetRandomReward();
        ASSERT_GE(r, 20);
        ASSERT_LE(r, 50);
        sawTop |= r == 50;
        sawBottom |= r == 20;
    }
    EXPECT_TRUE(sawTop && sawBottom);
}

} // namespace
