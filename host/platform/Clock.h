#pragma once
// Where "now" comes from. Tests fix or move it, recorded runs follow their frames; everything else
// reads the system clock.

#include "host/platform/TimeSpan.h"

#include <cstdint>

namespace host {

class Clock {
public:
    // UTC, 100-ns ticks since 0001-01-01.
    static int64_t UtcTicks();
    // The same instant as whole seconds since 1970-01-01 UTC, for the C library's time functions.
    static int64_t UnixSeconds();

    // A recorded or replayed run: the clock starts at `utcTicks` and goes on in the run's real time
    // (the sum of its frame durations, host::Time), so that a replay reads the clock the recording read.
    static void FollowRunTime(int64_t utcTicks);

    // Tests only: freeze the clock at `utcTicks`, move the frozen clock, go back to the system clock.
    static void SetForTesting(int64_t utcTicks);
    static void AdvanceForTesting(TimeSpan span);
    static void UseSystemClock();
};

} // namespace host
