/*
 * Checks calendar dates held as 100 ns ticks from the start of year 1, their 64-bit stored form,
 * their conversion to local time, and the clock that tests can replace. LocalZone changes the time
 * zone and the Clock calls change the current time for the whole process, so both have to be
 * undone before another test runs.
 */
#include "host/platform/DateTime.h"

#include "host/platform/Clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {
using host::DateTime;
using host::TimeSpan;
using Kind = DateTime::Kind;

// Sets the process's time zone for one test (POSIX rules: no zone database needed).
class LocalZone {
public:
    // The old value is copied before setenv, which may invalidate the pointer getenv returned.
    // tzset makes the C library read the new zone.
    explicit LocalZone(const char* tz) {
        if (const char* old = std::getenv("TZ")) _old = old, _had = true;
        ::setenv("TZ", tz, 1);
        ::tzset();
    }
    ~LocalZone() {
        // _had tells a variable that was unset from one set to empty text, so each is put back as
        // it was.
        if (_had)
            ::setenv("TZ", _old.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    std::string _old;
    bool _had = false;
};

// In POSIX zone rules the sign is reversed: CET-1 is one hour ahead of UTC. Summer time runs from
// the last Sunday of March (week 5 means last) to the last Sunday of October, at 3:00.
constexpr const char* Paris = "CET-1CEST,M3.5.0,M10.5.0/3";
// Five hours behind UTC, with summer time from the second Sunday of March to the first Sunday of
// November.
constexpr const char* NewYork = "EST5EDT,M3.2.0,M11.1.0";

TEST(DateTime, CalendarAndTicks) {
    EXPECT_EQ(DateTime::FromParts(1, 1, 1)->Ticks(), 0);
    EXPECT_EQ(DateTime::FromParts(1970, 1, 1)->Ticks(), DateTime::UnixEpochTicks);
    // MaxTicks is the last tick of year 9999; the start of that second lies 9999999 ticks earlier.
    EXPECT_EQ(DateTime::FromParts(9999, 12, 31, 23, 59, 59)->Ticks(), DateTime::MaxTicks - 9999999);
    DateTime leap = *DateTime::FromParts(2024, 2, 29, 13, 45, 7);
    EXPECT_EQ(leap.ToString(), "2024-02-29 13:45:07");
    EXPECT_EQ((leap + TimeSpan(24, 0, 0)).ToString(), "2024-03-01 13:45:07");
    EXPECT_EQ((leap - *DateTime::FromParts(2024, 2, 28, 13, 45, 7)).TotalHours(), 24.0);
    // Parts out of range give no value rather than rolling over: 2023 has no 29 February, and
    // there is no month 13, year 0 or hour 24.
    for (auto bad : {DateTime::FromParts(2023, 2, 29), DateTime::FromParts(2024, 13, 1),
                     DateTime::FromParts(0, 1, 1), DateTime::FromParts(2024, 1, 1, 24)})
        EXPECT_FALSE(bad.has_value());
    // Arithmetic stays in range instead of wrapping.
    EXPECT_EQ((DateTime(DateTime::MaxTicks, Kind::Utc) + TimeSpan(1, 0, 0)).Ticks(), DateTime::MaxTicks);
    EXPECT_EQ((DateTime(0, Kind::Utc) - TimeSpan(1, 0, 0)).Ticks(), 0);
}

TEST(DateTime, BinaryFormKeepsTheUtcInstantWithTheLocalMark) {
    const DateTime utc = *DateTime::FromParts(2024, 1, 1, 11, 0, 0, Kind::Utc);
    struct Case {
        const char* zone;
        const char* localText;
    };
    for (const Case& c : {Case{"UTC0", "2024-01-01 11:00:00"}, Case{Paris, "2024-01-01 12:00:00"},
                          Case{NewYork, "2024-01-01 06:00:00"}}) {
        SCOPED_TRACE(c.zone);
        LocalZone zone(c.zone);
        DateTime local = utc.ToLocalTime();
        EXPECT_EQ(local.ToString(), c.localText);
        // The same number in all three zones, because it holds the UTC ticks, 638397036000000000,
        // with the top bit set as the local mark: -2^63 plus those ticks.
        EXPECT_EQ(local.ToBinary(), -8584975000854775808LL);
        std::optional<DateTime> back = DateTime::FromBinary(local.ToBinary());
        ASSERT_TRUE(back);
        EXPECT_EQ(back->GetKind(), Kind::Local);
        // Reading back converts to the zone in force now, which is how the text differs by zone
        // while the stored number doesn't.
        EXPECT_EQ(back->ToString(), c.localText);
        EXPECT_EQ(back->ToUniversalTime().Ticks(), utc.Ticks());
    }
    // A UTC time is marked by bit 62 instead, so its stored form stays positive.
    EXPECT_EQ(utc.ToBinary(), static_cast<int64_t>(uint64_t(1) << 62 | uint64_t(utc.Ticks())));
    EXPECT_FALSE(DateTime::FromBinary(-1).has_value());                     // both mark bits set
    EXPECT_FALSE(DateTime::FromBinary(DateTime::MaxTicks + 1).has_value()); // past year 9999
}

// The offset comes from the date being converted, not from today: noon UTC is 13:00 in January and
// 14:00 in July.
TEST(DateTime, LocalTimeFollowsTheZoneInForceAtThatInstant) {
    LocalZone zone(Paris);
    DateTime winter = *DateTime::FromParts(2024, 1, 15, 12, 0, 0, Kind::Utc);
    DateTime summer = *DateTime::FromParts(2024, 7, 15, 12, 0, 0, Kind::Utc);
    EXPECT_EQ(winter.ToLocalTime().Hour(), 13);
    EXPECT_EQ(summer.ToLocalTime().Hour(), 14);
    // Stored in winter, read in summer: the same instant, shown with summer time.
    DateTime stored = *DateTime::FromBinary(summer.ToLocalTime().ToBinary());
    EXPECT_EQ(stored.ToUniversalTime().Ticks(), summer.Ticks());
}

TEST(Clock, TestsCanFreezeAndMoveIt) {
    const int64_t start = DateTime::FromParts(2026, 12, 23, 1, 0, 0)->Ticks();
    host::Clock::SetForTesting(start);
    EXPECT_EQ(DateTime::UtcNow().Ticks(), start);
    // Moves the frozen time forward from where it stands: 01:00 plus 6 hours reads 07:00.
    host::Clock::AdvanceForTesting(TimeSpan(6, 0, 0));
    EXPECT_EQ(DateTime::UtcNow().ToString(), "2026-12-23 07:00:00");
    host::Clock::UseSystemClock();
    EXPECT_GT(DateTime::UtcNow().Year(), 2020);
}

// Half a second before 1970 is -0.5 s and must give -1. Plain integer division would cut it to 0,
// while 1.5 s gives 1 either way.
TEST(Clock, UnixSecondsAreWholeSecondsRoundedDown) {
    const struct {
        int64_t ticks;
        int64_t seconds;
    } cases[] = {
        {DateTime::UnixEpochTicks, 0},
        {DateTime::UnixEpochTicks + 15'000'000, 1},
        {DateTime::UnixEpochTicks - 5'000'000, -1}, // before 1970 the fraction still goes down
        {DateTime::FromParts(2025, 12, 23, 12, 0, 0)->Ticks(), 1766491200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ticks);
        host::Clock::SetForTesting(c.ticks);
        EXPECT_EQ(host::Clock::UnixSeconds(), c.seconds);
    }
    // Reached even when a case fails, since EXPECT_EQ doesn't leave the test.
    host::Clock::UseSystemClock();
}

} // namespace
