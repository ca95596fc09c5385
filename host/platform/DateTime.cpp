/*
 * Converts between tick counts, calendar fields, local and UTC time, and a packed 64-bit form.
 * Calendar work goes through a day number counted from 0001-01-01, with DaysFromCivil and
 * CivilFromDays as inverses. Zone conversions borrow the C library's rules through localtime_r and
 * mktime, which work in whole Unix seconds. The constructor clamps its ticks, so the field getters
 * can use plain division on a value that is never negative.
 */
#include "host/platform/DateTime.h"

#include "host/platform/Clock.h"

#include <cstdio>
#include <ctime>

namespace host {

namespace {
constexpr int64_t TicksPerSecond = TimeSpan::TicksPerSecond;
constexpr int64_t TicksPerDay = TicksPerSecond * 86400;
// The low 62 bits hold the ticks and the top two the kind; MaxTicks is below 2^62, so they don't
// overlap.
constexpr uint64_t TicksMask = (uint64_t(1) << 62) - 1;
constexpr uint64_t KindShift = 62;
// The binary form keeps a local time's ticks modulo this (the range of 62 bits used).
constexpr int64_t TicksCeiling = int64_t(1) << 62;

int64_t Clamp(int64_t ticks) {
    return ticks < 0 ? 0 : ticks > DateTime::MaxTicks ? DateTime::MaxTicks : ticks;
}

// Days since 0001-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, int m, int d) {
    // Years are counted from March here, which puts the leap day at the very end; January and
    // February belong to the year before.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Days since 1 March; months from March on repeat a pattern of 153 days per five months. For
    // 0001-01-01, y becomes 0 and this is (153 * 10 + 2) / 5 = 306, which the final shift turns
    // into day 0.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 306; // shifted so that 0001-01-01 is day 0
}

struct Civil {
    int year, month, day;
};

// Reverses DaysFromCivil. Day 0 gives z = 306, yoe = 0, doy = 306 and mp = 10, hence month 1, day
// 1, and year 0 + 1 because January is moved back to the next calendar year.
Civil CivilFromDays(int64_t days) {
    int64_t z = days + 306;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes out the leap days before dividing, or the last day of a leap year would count as the
    // next year.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {static_cast<int>(yoe + era * 400 + (m <= 2)), m, d};
}

bool IsLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// Rounds down where C++ truncates toward zero, so times before 1970 land in the right second:
// FloorDiv(-1, 10) is -1, not 0.
int64_t FloorDiv(int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// The local time zone's offset from UTC at a UTC instant, in ticks.
int64_t LocalOffsetAtUtc(int64_t utcTicks) {
    std::time_t t = static_cast<std::time_t>(FloorDiv(utcTicks - DateTime::UnixEpochTicks, TicksPerSecond));
    std::tm local{};
    // When the library can't convert the instant, local time is treated as UTC.
    if (!localtime_r(&t, &local)) return 0;
    return static_cast<int64_t>(local.tm_gmtoff) * TicksPerSecond;
}

// UTC ticks of a local wall-clock time, with the rules of the zone at that time.
int64_t LocalToUtc(int64_t localTicks) {
    int64_t days = FloorDiv(localTicks, TicksPerDay);
    int64_t inDay = localTicks - days * TicksPerDay;
    Civil c = CivilFromDays(days);
    int64_t secondsInDay = inDay / TicksPerSecond;
    std::tm tm{};
    tm.tm_year = c.year - 1900;
    tm.tm_mon = c.month - 1;
    tm.tm_mday = c.day;
    tm.tm_hour = static_cast<int>(secondsInDay / 3600);
    tm.tm_min = static_cast<int>(secondsInDay / 60 % 60);
    tm.tm_sec = static_cast<int>(secondsInDay % 60);
    // Lets mktime decide whether daylight saving applies; 0 would claim standard time even for
    // summer dates.
    tm.tm_isdst = -1;
    std::time_t t = std::mktime(&tm);
    // The second just before 1970 also has the value -1, so it takes this path too.
    if (t == static_cast<std::time_t>(-1)) {
        // mktime has no answer (far years on some systems): take the offset of the nearest instant.
        return localTicks - LocalOffsetAtUtc(localTicks);
    }
    int64_t utcSeconds = static_cast<int64_t>(t);
    // mktime only knows whole seconds, so the fraction is added back.
    return DateTime::UnixEpochTicks + utcSeconds * TicksPerSecond + (inDay % TicksPerSecond);
}
} // namespace

DateTime::DateTime(int64_t ticks, Kind kind) : _ticks(Clamp(ticks)), _kind(kind) {}

std::optional<DateTime> DateTime::FromParts(int year, int month, int day, int hour, int minute, int second,
                                            Kind kind) {
    // The month is checked before DaysInMonth, which uses it as a table index.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
        hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return std::nullopt;
    int64_t ticks = DaysFromCivil(year, month, day) * TicksPerDay +
                    (int64_t(hour) * 3600 + int64_t(minute) * 60 + second) * TicksPerSecond;
    return DateTime(ticks, kind);
}

DateTime DateTime::UtcNow() {
    return DateTime(Clock::UtcTicks(), Kind::Utc);
}
DateTime DateTime::Now() {
    return UtcNow().ToLocalTime();
}

int DateTime::Year() const {
    return CivilFromDays(_ticks / TicksPerDay).year;
}
int DateTime::Month() const {
    return CivilFromDays(_ticks / TicksPerDay).month;
}
int DateTime::Day() const {
    return CivilFromDays(_ticks / TicksPerDay).day;
}
int DateTime::Hour() const {
    return static_cast<int>(_ticks % TicksPerDay / (3600 * TicksPerSecond));
}
int DateTime::Minute() const {
    return static_cast<int>(_ticks % TicksPerDay / (60 * TicksPerSecond) % 60);
}
int DateTime::Second() const {
    return static_cast<int>(_ticks % TicksPerDay / TicksPerSecond % 60);
}
int DateTime::Millisecond() const {
    return static_cast<int>(_ticks % TicksPerSecond / 10000);
}

DateTime DateTime::ToUniversalTime() const {
    if (_kind == Kind::Utc) return *this;
    return DateTime(LocalToUtc(_ticks), Kind::Utc);
}

DateTime DateTime::ToLocalTime() const {
    if (_kind == Kind::Local) return *this;
    return DateTime(_ticks + LocalOffsetAtUtc(_ticks), Kind::Local);
}

int64_t DateTime::ToBinary() const {
    if (_kind != Kind::Local) return static_cast<int64_t>(uint64_t(_ticks) | uint64_t(_kind) << KindShift);
    // A local time is kept as its UTC instant, wrapped into 62 bits when the offset pushes it below 0.
    int64_t utc = LocalToUtc(_ticks);
    // Works on the raw LocalToUtc result because a DateTime would clamp it to 0. Midnight of
    // 0001-01-01 in a zone two hours ahead is minus two hours, stored as 2^62 minus two hours.
    if (utc < 0) utc += TicksCeiling;
    return static_cast<int64_t>(uint64_t(utc) | uint64_t(2) << KindShift);
}

std::optional<DateTime> DateTime::FromBinary(int64_t data) {
    uint64_t bits = static_cast<uint64_t>(data);
    uint64_t kind = bits >> KindShift;
    int64_t ticks = static_cast<int64_t>(bits & TicksMask);
    if (kind == 3) return std::nullopt;
    if (kind == 2) {
        // Undo the wrap of a local time just after 0001-01-01 in a zone ahead of UTC.
        if (ticks > TicksCeiling - TicksPerDay) ticks -= TicksCeiling;
        // Uses the zone in force where the value is read, so the instant is kept while the
        // wall-clock time may differ from the one saved.
        int64_t local = ticks + LocalOffsetAtUtc(ticks);
        // Checked here because the constructor would silently clamp instead of rejecting.
        if (local < 0 || local > MaxTicks) return std::nullopt;
        return DateTime(local, Kind::Local);
    }
    if (ticks > MaxTicks) return std::nullopt;
    return DateTime(ticks, static_cast<Kind>(kind));
}

std::string DateTime::ToString() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", Year(), Month(), Day(), Hour(), Minute(),
                  Second());
    return buf;
}

DateTime DateTime::operator+(TimeSpan span) const {
    int64_t t = _ticks;
    int64_t d = span.Ticks();
    // Compares by subtraction, since t + d could overflow for a large span. The negative case can
    // add directly: t is at least 0.
    if (d > 0 && t > MaxTicks - d) return DateTime(MaxTicks, _kind);
    if (d < 0 && t + d < 0) return DateTime(0, _kind);
    return DateTime(t + d, _kind);
}

} // namespace host
