#include "host/platform/Clock.h"

#include "host/core/Time.h"
#include "host/platform/DateTime.h"

#include <atomic>
#include <chrono>
#include <cmath>

namespace host {

namespace {
std::atomic<bool> g_frozen{false};
std::atomic<int64_t> g_frozenTicks{0};
std::atomic<bool> g_followsRun{false};
std::atomic<int64_t> g_runStartTicks{0};
} // namespace

int64_t Clock::UtcTicks() {
    if (g_frozen.load()) return g_frozenTicks.load();
    if (g_followsRun.load())
        return g_runStartTicks.load() +
               static_cast<int64_t>(std::llround(Time::RealtimeAsDouble() * TimeSpan::TicksPerSecond));
    auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return DateTime::UnixEpochTicks +
           std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count() / 100;
}

int64_t Clock::UnixSeconds() {
    const int64_t since = UtcTicks() - DateTime::UnixEpochTicks;
    const int64_t seconds = since / TimeSpan::TicksPerSecond;
    return since < 0 && seconds * TimeSpan::TicksPerSecond != since ? seconds - 1 : seconds; // floor
}

void Clock::FollowRunTime(int64_t utcTicks) {
    g_runStartTicks = utcTicks;
    g_followsRun = true;
}

void Clock::SetForTesting(int64_t utcTicks) {
    g_frozenTicks = utcTicks;
    g_frozen = true;
}

void Clock::AdvanceForTesting(TimeSpan span) {
    g_frozenTicks += span.Ticks();
}

void Clock::UseSystemClock() {
    g_frozen = false;
    g_followsRun = false;
}

} // namespace host
