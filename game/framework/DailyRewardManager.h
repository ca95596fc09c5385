#pragma once
// A reward timer: when the next reward is due (kept in the preferences store), how long is
// left, and the reward's coin amount. It credits nothing itself.

#include "base/PersistentSingleton.h"
#include "host/platform/DateTime.h"
#include "host/platform/TimeSpan.h"

#include <optional>
#include <string>

namespace QVEngine::Scripts::Managers {

class DailyRewardManager : public QVEngine::Scripts::Tools::PersistentSingleton<DailyRewardManager> {
public:
    int RewardIntervalHours = 6;
    int RewardIntervalMinutes = 0;
    int RewardIntervalSeconds = 0;
    int DefaultRewardValue = 30;
    int MinRewardValue = 20;
    int MaxRewardValue = 50; // included

    static constexpr const char* PpkDailyReward = "DAILY_REWARD";

    // Local time: the stored due time, else the interval from now (nothing is stored then).
    host::DateTime GetNextRewardTime() const;
    host::DateTime NextRewardTime() const { return GetNextRewardTime(); }
    // Negative once the due time has passed.
    host::TimeSpan TimeUntilReward() const;
    bool CanRewardNow() const;
    int GetRandomReward() const;
    int GetDefaultReward() const { return DefaultRewardValue; }
    void ResetNextRewardTime();
    // Stores the time as the decimal text of its binary form and writes the preferences file at once.
    void StoreNextRewardTime(host::DateTime time);

    host::TimeSpan Interval() const {
        return host::TimeSpan(RewardIntervalHours, RewardIntervalMinutes, RewardIntervalSeconds);
    }

private:
    // The stored due time in UTC; nothing when the key is absent or its text is not a time.
    std::optional<host::DateTime> StoredDueTime() const;
    mutable std::string _warnedAbout; // the unreadable stored text already reported
};

} // namespace QVEngine::Scripts::Managers
