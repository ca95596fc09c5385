#pragma once
// Names the leaderboard's two analytics events. There is no service behind them: Send does nothing.

#include <string_view>

namespace Quokka::Meta {

class LeaderboardAnalytics {
public:
    static constexpr const char* ShowEvent = "show_leaderboard";
    static constexpr const char* HideEvent = "hide_leaderboard";
    void Send(std::string_view /*eventName*/) const {}
};

} // namespace Quokka::Meta
