/*
 * Turns a score change into a rank change, and a rank into its colours and medal, using default
 * data while no data is set. Initialize reads the stored rank, works out the move and leaves the
 * result in the public fields. SaveNewRank stores NewRank, so it belongs after Initialize; the
 * next GetPlayerRank then starts from it.
 */
#include "kit/LeaderboardRankLogic.h"

#include "host/core/Math.h"
#include "host/platform/Preferences.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Quokka::Meta {

namespace {
const LeaderboardRankData& Defaults() {
    static const LeaderboardRankData data;
    return data;
}
} // namespace

int LeaderboardRankData::GetRankForScore(int score) const {
    const double v = host::Mathf::RoundHalfToEven(rankCurve.Evaluate(static_cast<float>(score)));
    // The negated test also catches NaN, which fails every comparison. Casting NaN or a value
    // outside int's range would be undefined.
    if (!(v > static_cast<double>(std::numeric_limits<int>::min()))) return std::numeric_limits<int>::min();
    if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(v);
}

int LeaderboardRankLogic::GetPlayerRank() const {
    const LeaderboardRankData& d = _data ? *_data : Defaults();
    return LeaderboardConst::ClampRank(
        host::Preferences::GetInt(LeaderboardConst::playerRankLeaderboardKey, d.playerStartRank));
}

int LeaderboardRankLogic::GetRankEarned(int newScore) const {
    const LeaderboardRankData& d = _data ? *_data : Defaults();
    int r = d.GetRankForScore(newScore);
    // std::clamp needs its low bound not above its high one, so a reversed range of 10 to 5 acts
    // as 10 to 10.
    if (d.allowRankClamp)
        r = std::clamp(r, d.rankClampRange.min, std::max(d.rankClampRange.min, d.rankClampRange.max));
    // From rank 5 a curve value of 8 is cut to 4, which lands on rank 1. The cut ignores
    // direction, so at rank 1 the result is 0 for a fall too.
    if (PlayerRank - r < LeaderboardConst::firstRank) r = PlayerRank - LeaderboardConst::firstRank;
    return std::max(0, r);
}

void LeaderboardRankLogic::Initialize(int previousScore, int newScore) {
    RankUp = newScore > previousScore;
    PreviousScore = previousScore;
    NewScore = newScore;
    // Must precede GetRankEarned, which limits its result by PlayerRank.
    PlayerRank = PreviousRank = GetPlayerRank();
    RankStep = newScore == previousScore ? 0 : GetRankEarned(newScore);
    // From rank 9998, a fall of 5 is clamped to 10000 and RankStep then becomes 2.
    NewRank = LeaderboardConst::ClampRank(RankUp ? PlayerRank - RankStep : PlayerRank + RankStep);
    // What the rows show as climbed is what the rank moved.
    RankStep = std::abs(NewRank - PlayerRank);
}

int LeaderboardRankLogic::GetNextRank(int previousScore, int newScore) const {
    return GetNextRankFromStep(previousScore, newScore, GetRankEarned(newScore));
}

int LeaderboardRankLogic::GetNextRankFromStep(int previousScore, int newScore, int rankStep) const {
    if (newScore == previousScore) return PlayerRank;
    return LeaderboardConst::ClampRank(PlayerRank + rankStep * (newScore > previousScore ? -1 : 1));
}

void LeaderboardRankLogic::SaveNewRank() const {
    host::Preferences::SetInt(LeaderboardConst::playerRankLeaderboardKey, NewRank);
}

LeaderboardBackgroundColors LeaderboardRankLogic::GetBackgroundColorsByRank(int rank, bool isPlayer) const {
    const LeaderboardRankData& d = _data ? *_data : Defaults();
    // The first matching range in list order wins, so order matters where ranges overlap. A rank
    // in no range gets fully transparent colours.
    for (const LeaderboardRankColorData& c : d.colorData)
        for (const RankRange& range : c.rankRanges)
            if (range.Contains(rank))
                return isPlayer
                           ? LeaderboardBackgroundColors{c.playerBackgroundColor, c.playerRankBackgroundColor}
                           : LeaderboardBackgroundColors{c.backgroundColor, c.rankBackgroundColor};
    return {host::Color(0, 0, 0, 0), host::Color(0, 0, 0, 0)};
}

std::shared_ptr<host::Sprite> LeaderboardRankLogic::GetMedalByRank(int rank) const {
    const LeaderboardRankData& d = _data ? *_data : Defaults();
    for (const LeaderboardMedalData& m : d.medalData)
        for (const RankRange& range : m._ranges)
            if (range.Contains(rank)) return m.MedalSprite();
    return nullptr;
}

} // namespace Quokka::Meta
