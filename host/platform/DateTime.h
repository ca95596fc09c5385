#pragma once
// A date and time of day as 100-nanosecond ticks since 0001-01-01 00:00:00, marked as local,
// universal (UTC) or unspecified. Its 64-bit binary form keeps the instant in UTC with the mark
// in the two top bits, so a stored local time means the same instant after a time-zone change.

#include "host/platform/TimeSpan.h"

#include <cstdint>
#include <optional>
#include <string>

namespace host {

class DateTime {
public:
    enum class Kind : uint8_t { Unspecified = 0, Utc = 1, Local = 2 };
    static constexpr int64_t MaxTicks = 3155378975999999999; // 9999-12-31 23:59:59.9999999
    static constexpr int64_t UnixEpochTicks = 621355968000000000;

    constexpr DateTime() = default;
    // Ticks outside 0..MaxTicks are clamped.
    DateTime(int64_t ticks, Kind kind);
    // Nothing for a date that does not exist (month 13, 30 February, year 0...).
    static std::optional<DateTime> FromParts(int year, int month, int day, int hour = 0, int minute = 0,
                                             int second = 0, Kind kind = Kind::Unspecified);

    // The clock, as host::Clock reports it.
    static DateTime Now();
    static DateTime UtcNow();

    int64_t Ticks() const { return _ticks; }
    Kind GetKind() const { return _kind; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Millisecond() const;

    // Conversions with the time zone in force at that instant. An unspecified time is taken as
    // UTC by ToLocalTime and as local by ToUniversalTime.
    DateTime ToUniversalTime() const;
    DateTime ToLocalTime() const;

    int64_t ToBinary() const;
    // Nothing when the ticks are out of range or both mark bits are set.
    static std::optional<DateTime> FromBinary(int64_t data);

    // "YYYY-MM-DD HH:MM:SS".
    std::string ToString() const;

    // Wall-clock arithmetic on the ticks, kind kept; clamped to the valid range.
    DateTime operator+(TimeSpan span) const;
    DateTime operator-(TimeSpan span) const { return *this + -span; }
    TimeSpan operator-(const DateTime& other) const { return TimeSpan(_ticks - other._ticks); }
    // Compares ticks only, as wall clocks.
    bool operator==(const DateTime& o) const { return _ticks == o._ticks; }
    auto operator<=>(const DateTime& o) const { return _ticks <=> o._ticks; }

private:
    int64_t _ticks = 0;
    Kind _kind = Kind::Unspecified;
};

} // namespace host
