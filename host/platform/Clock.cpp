/*
 * Supplies the time from the system clock or from a frozen tick count. UnixSeconds is derived from
 * UtcTicks, so freezing affects both.
 */
#include "host/platform/Clock.h"

#include "host/platform/DateTime.h"

#include <atomic>
#include <chrono>

namespace host {

namespace {
std::atomic<bool> g_frozen{false};
std::atomic<int64_t> g_frozenTicks{0};
} // namespace

int64_t Clock::UtcTicks() {
    if (g_frozen.load()) return g_frozenTicks.load();
    auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return DateTime::UnixEpochTicks +
           std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count() / 100;
}

int64_t Clock::UnixSeconds() {
    const int64_t since = UtcTicks() - DateTime::UnixEpochTicks;
    const int64_t seconds = since / TimeSpan::TicksPerSecond;
    // Division truncates toward zero: one tick before 1970 gives 0, corrected here to -1.
    return since < 0 && seconds * TimeSpan::TicksPerSecond != since ? seconds - 1 : seconds; // floor
}

void Clock::SetForTesting(int64_t utcTicks) {
    // Stored before the flag, so a reader that sees the clock frozen finds the new time.
    g_frozenTicks = utcTicks;
    g_frozen = true;
}

void Clock::AdvanceForTesting(TimeSpan span) {
    g_frozenTicks += span.Ticks();
}

void Clock::UseSystemClock() {
    g_frozen = false;
}

} // namespace host
