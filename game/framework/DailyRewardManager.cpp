#include "framework/DailyRewardManager.h"

#include "host/core/Log.h"
#include "host/core/Random.h"
#include "host/platform/Preferences.h"

#include <charconv>
#include <optional>

namespace QVEngine::Scripts::Managers {

namespace {
std::optional<host::DateTime> ParseStored(const std::string& text) {
    int64_t binary = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), binary);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    std::optional<host::DateTime> time = host::DateTime::FromBinary(binary);
    if (!time) return std::nullopt;
    return time->ToLocalTime();
}
} // namespace

host::DateTime DailyRewardManager::GetNextRewardTime() const {
    const std::string stored = host::Preferences::GetString(PpkDailyReward);
    if (!stored.empty()) {
        if (std::optional<host::DateTime> time = ParseStored(stored)) return *time;
        // Counts as never reset; said once per bad value, as this is polled by timers on screen.
        if (_warnedAbout != stored) {
            _warnedAbout = stored;
            host::Log::Warning(std::string("The stored next reward time \"") + stored +
                               "\" is not a time; the reward timer starts over");
        }
    }
    return (host::DateTime::UtcNow() + Interval()).ToLocalTime();
}

host::TimeSpan DailyRewardManager::TimeUntilReward() const {
    // Between instants, not wall clocks, so a change to or from summer time moves nothing.
    return GetNextRewardTime().ToUniversalTime() - host::DateTime::UtcNow();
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
    StoreNextRewardTime((host::DateTime::UtcNow() + Interval()).ToLocalTime());
}

void DailyRewardManager::StoreNextRewardTime(host::DateTime time) {
    if (time.GetKind() == host::DateTime::Kind::Utc)
        time = time.ToLocalTime();
    else if (time.GetKind() == host::DateTime::Kind::Unspecified)
        time = host::DateTime(time.Ticks(), host::DateTime::Kind::Local);
    host::Preferences::SetString(PpkDailyReward, std::to_string(time.ToBinary()));
    host::Preferences::Save();
}

} // namespace QVEngine::Scripts::Managers
