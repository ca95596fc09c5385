#include "framework/DailyRewardManager.h"

#include "host/core/Log.h"
#include "host/core/Random.h"
#include "host/platform/Preferences.h"

#include <charconv>
#include <optional>

namespace QVEngine::Scripts::Managers {

namespace {
// The due time as a UTC instant. The binary form of a local time already holds its instant:
// taken from there, not through the wall clock, an hour the clocks go back is no ambiguity.
std::optional<host::DateTime> ParseStored(const std::string& text) {
    int64_t binary = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), binary);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    std::optional<host::DateTime> time = host::DateTime::FromBinary(binary);
    if (!time) return std::nullopt;
    switch (time->GetKind()) {
    case host::DateTime::Kind::Local: {
        constexpr int64_t ceiling = int64_t(1) << 62;
        int64_t ticks = static_cast<int64_t>(static_cast<uint64_t>(binary) & uint64_t(ceiling - 1));
        // Undoes the wrap of an instant just before 0001-01-01 (a zone ahead of UTC).
        if (ticks > ceiling - host::TimeSpan(24, 0, 0).Ticks()) ticks -= ceiling;
        return host::DateTime(ticks, host::DateTime::Kind::Utc);
    }
    case host::DateTime::Kind::Utc:
        return time;
    default:
        return host::DateTime(time->Ticks(), host::DateTime::Kind::Local).ToUniversalTime();
    }
}
} // namespace

std::optional<host::DateTime> DailyRewardManager::StoredDueTime() const {
    const std::string stored = host::Preferences::GetString(PpkDailyReward);
    if (stored.empty()) return std::nullopt;
    if (std::optional<host::DateTime> time = ParseStored(stored)) return time;
    // Counts as never reset; said once per bad value, as this is polled by timers on screen.
    if (_warnedAbout != stored) {
        _warnedAbout = stored;
        host::Log::Warning(std::string("The stored next reward time \"") + stored +
                           "\" is not a time; the reward timer starts over");
    }
    return std::nullopt;
}

host::DateTime DailyRewardManager::GetNextRewardTime() const {
    if (std::optional<host::DateTime> due = StoredDueTime()) return due->ToLocalTime();
    return (host::DateTime::UtcNow() + Interval()).ToLocalTime();
}

host::TimeSpan DailyRewardManager::TimeUntilReward() const {
    // Between instants, not wall clocks, so a change to or from summer time moves nothing.
    if (std::optional<host::DateTime> due = StoredDueTime()) return *due - host::DateTime::UtcNow();
    return Interval();
}

bool DailyRewardManager::CanRewardNow() const {
    return TimeUntilReward() <= host::TimeSpan();
}

int DailyRewardManager::GetRandomReward() const {
    if (MaxRewardValue <= MinRewardValue) return MinRewardValue;
    // The largest value is included; at the top of the int range it is drawn from one short of it.
    int maxExclusive = MaxRewardValue == INT32_MAX ? MaxRewardValue : MaxRewardValue + 1;
    return host::Random::Range(MinRewardValue, maxExclusive);
}

void DailyRewardManager::ResetNextRewardTime() {
    StoreNextRewardTime(host::DateTime::UtcNow() + Interval());
}

void DailyRewardManager::StoreNextRewardTime(host::DateTime time) {
    int64_t binary = 0;
    if (time.GetKind() == host::DateTime::Kind::Utc) {
        // Stored as a local time, which keeps its instant: taken straight from the UTC time, it
        // does not pass through a wall clock that an hour the clocks go back makes ambiguous.
        binary = static_cast<int64_t>(static_cast<uint64_t>(time.Ticks()) | uint64_t(2) << 62);
    } else {
        // A time of no stated kind is a local one, as "now" is.
        binary = host::DateTime(time.Ticks(), host::DateTime::Kind::Local).ToBinary();
    }
    host::Preferences::SetString(PpkDailyReward, std::to_string(binary));
    host::Preferences::Save();
}

} // namespace QVEngine::Scripts::Managers
