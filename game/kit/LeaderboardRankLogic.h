#pragma once
// From scores to ranks. The player's rank lives in the preferences, always within 1-10000: a
// stored rank outside is clamped in. A grown score climbs GetRankEarned ranks, never past rank 1;
// a smaller one falls as many, never past the last rank; an equal one moves nothing.

#include "kit/LeaderboardData.h"

namespace Quokka::Meta {

class LeaderboardRankLogic {
public:
    LeaderboardRankLogic() = default;
    explicit LeaderboardRankLogic(const LeaderboardRankData* data) : _data(data) {}
    void SetData(const LeaderboardRankData* data) { _data = data; }

    int PlayerRank = LeaderboardConst::firstRank;
    int PreviousRank = LeaderboardConst::firstRank;
    int NewRank = LeaderboardConst::firstRank;
    int RankStep = 0;
    int PreviousScore = 0;
    int NewScore = 0;
    bool RankUp = false;

    int GetPlayerRank() const;
    // Ranks a score is worth from PlayerRank: the curve, clamped when asked, at least 0 and at
    // most PlayerRank - 1.
    int GetRankEarned(int newScore) const;
    void Initialize(int previousScore, int newScore);
    int GetNextRank(int previousScore, int newScore) const;
    int GetNextRankFromStep(int previousScore, int newScore, int rankStep) const;
    void SaveNewRank() const;

    LeaderboardBackgroundColors GetBackgroundColorsByRank(int rank, bool isPlayer) const;
    std::shared_ptr<host::Sprite> GetMedalByRank(int rank) const;
    std::shared_ptr<host::Sprite> GetPlayerMedal() const { return GetMedalByRank(NewRank); }
    LeaderboardBackgroundColors GetPlayerBackgroundsColors() const {
        return GetBackgroundColorsByRank(NewRank, true);
    }

private:
    const LeaderboardRankData* _data = nullptr;
};

} // namespace Quokka::Meta
