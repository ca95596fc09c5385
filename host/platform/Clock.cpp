/*
 * Picks the source of the current time: the frozen value first, then the run's own time, then the
 * system clock. UnixSeconds is derived from UtcTicks, so both follow the same choice.
 */
#include "host/platform/Clock.h"

#include "host/core/Runtime.h"

#include "host/core/Time.h"
#include "host/platform/DateTime.h"

#include <atomic>
#include <chrono>
#include <cmath>

namespace host {

namespace {
struct ClockState {
    std::atomic<bool> frozen{false};
    std::atomic<int64_t> frozenTicks{0};
    std::atomic<bool> followsRun{false};
    std::atomic<int64_t> runStartTicks{0};
};
ClockState& S() {
    return Runtime::Current().Part<ClockState>();
}
} // namespace

int64_t Clock::UtcTicks() {
    ClockState& s = S();
    if (s.frozen.load()) return s.frozenTicks.load();
    if (s.followsRun.load())
        return s.runStartTicks.load() +
               static_cast<int64_t>(std::llround(Time::RealtimeAsDouble() * TimeSpan::TicksPerSecond));
    auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    // Nanoseconds divided by 100 give ticks.
    return DateTime::UnixEpochTicks +
           std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count() / 100;
}

int64_t Clock::UnixSeconds() {
    const int64_t since = UtcTicks() - DateTime::UnixEpochTicks;
    const int64_t seconds = since / TimeSpan::TicksPerSecond;
    // Division rounds toward zero: one tick before 1970 gives 0 seconds, which is corrected to -1.
    return since < 0 && seconds * TimeSpan::TicksPerSecond != since ? seconds - 1 : seconds; // floor
}

void Clock::FollowRunTime(int64_t utcTicks) {
    // The start is stored before the flag, so a reader that sees the flag also sees the start.
    S().runStartTicks = utcTicks;
    S().followsRun = true;
}

void Clock::SetForTesting(int64_t utcTicks) {
    S().frozenTicks = utcTicks;
    S().frozen = true;
}

void Clock::AdvanceForTesting(TimeSpan span) {
    // Shows in UtcTicks only while the clock is frozen.
    S().frozenTicks += span.Ticks();
}

void Clock::UseSystemClock() {
    S().frozen = false;
    S().followsRun = false;
}

} // namespace host
