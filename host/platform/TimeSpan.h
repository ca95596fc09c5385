/*
 * Holds a duration as one integer count of ticks, so sums, differences and comparisons need no
 * rounding, while conversions to and from double may round.
 */
#pragma once
// A signed length of time in 100-nanosecond ticks.

#include <compare>
#include <cstdint>

namespace host {

class TimeSpan {
public:
    static constexpr int64_t TicksPerSecond = 10'000'000;

    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(int64_t ticks) : _ticks(ticks) {}
    // Widened to 64 bits before multiplying: 1000 hours is 3,600,000 seconds or 36,000,000,000,000
    // ticks, far beyond a 32-bit int.
    constexpr TimeSpan(int hours, int minutes, int seconds)
        : _ticks((int64_t(hours) * 3600 + int64_t(minutes) * 60 + seconds) * TicksPerSecond) {}
    // The cast cuts toward zero: 0.00000019 s is 1.9 ticks and becomes 1, and a negative time
    // loses its fraction the same way.
    static constexpr TimeSpan FromSeconds(double s) {
        return TimeSpan(static_cast<int64_t>(s * TicksPerSecond));
    }
    static constexpr TimeSpan FromHours(double h) { return FromSeconds(h * 3600.0); }

    constexpr int64_t Ticks() const { return _ticks; }
    constexpr double TotalSeconds() const { return static_cast<double>(_ticks) / TicksPerSecond; }
    constexpr double TotalHours() const { return TotalSeconds() / 3600.0; }

    constexpr TimeSpan operator+(TimeSpan o) const { return TimeSpan(_ticks + o._ticks); }
    constexpr TimeSpan operator-(TimeSpan o) const { return TimeSpan(_ticks - o._ticks); }
    constexpr TimeSpan operator-() const { return TimeSpan(-_ticks); }
    constexpr auto operator<=>(const TimeSpan&) const = default;

private:
    int64_t _ticks = 0;
};

} // namespace host
