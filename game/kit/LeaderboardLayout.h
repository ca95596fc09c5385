#pragma once
// The rows of the leaderboard and the player's climb through them. The rows are made once, when
// the layout is created, as copies of the row template, and refilled at every show: the player's
// row and slotCount - 1 others, row i at -(row height + spacing) * i below the top of _slotParent.
// The row list keeps one row hidden above and below what the board shows (the scene's mask cuts
// them away), so that rows scroll in and out without a gap.
//
// The climb runs in real time (it goes on while the game is frozen) as a detached routine with a
// cancellation token of its own; Hide cancels it and stores the new rank at once.

#include "host/core/Component.h"
#include "host/core/Fresh.h"
#include "host/core/Object.h"
#include "host/core/Routine.h"
#include "kit/LeaderboardAnalytics.h"
#include "kit/LeaderboardData.h"
#include "kit/LeaderboardRankLogic.h"

#include <functional>
#include <vector>

namespace host {
class RectTransform;
}

namespace Quokka::Meta {

class LeaderboardPlayerSlot;

class LeaderboardLayout : public host::Component {
public:
    // Set in the scene.
    host::Ref<host::RectTransform> _slotParent;
    LeaderboardData _leaderboardData;
    LeaderboardRankData _leaderboardRankData;
    LeaderboardAnimationData _leaderboardAnimationData;
    LeaderboardAnalytics _analytics;

    // Raised with the step index at every step of the climb, and once when the new rank shows.
    std::function<void(int)>& RankProgressionProcessed() { return _run->rankProgressionProcessed; }
    std::function<void()>& RankUpdated() { return _run->rankUpdated; }

    void SetPlayerInfo(LeaderboardPlayerInfo info) { _run->playerInfo = std::move(info); }
    // The rank logic, then the rows, for a show from previousScore to newScore.
    void Initialize(int previousScore, int newScore);
    // Starts the climb; IsAnimating until it ends or Hide cuts it short. The new rank is stored
    // either way.
    void Show();
    void Hide();
    bool IsAnimating() const { return _run->animating; }

    const LeaderboardRankLogic& RankLogic() const { return _run->rankLogic; }
    LeaderboardRankLogic& RankLogic() { return _run->rankLogic; }
    LeaderboardPlayerSlot* PlayerSlot() const;
    // The other rows, top to bottom.
    std::vector<LeaderboardPlayerSlot*> Slots() const;
    // Where a row sits: its index in the list, counted from the top.
    int PositionOf(const LeaderboardPlayerSlot& slot) const;
    float RowStep() const { return _run->rowHeight + _leaderboardData.spacing; }
    // Steps of the last climb that were animated, and those applied at once to keep the schedule.
    int AnimatedSteps() const { return _run->animatedSteps; }
    int JumpedSteps() const { return _run->jumpedSteps; }

protected:
    void OnCreate() override;

private:
    struct Row {
        host::Ref<LeaderboardPlayerSlot> slot;
        int position = 0;
    };
    void CreateRows();
    void FillOther(Row& row, int rank);
    void Place(const Row& row, float offset) const;
    void RecolourOther(LeaderboardPlayerSlot& slot, int rank);
    // The row list sits k rows (row height + spacing) down from its place in the window.
    void SetParentRows(int k);
    void FinishShow();
    static host::Routine Climb(host::Ref<LeaderboardLayout> self, uint64_t showId);

    struct Run {
        std::vector<Row> rows; // the other rows
        host::Ref<LeaderboardPlayerSlot> player;
        int playerPosition = 0;
        float rowHeight = 0;
        float parentX = 0;
        LeaderboardRankLogic rankLogic;
        LeaderboardPlayerInfo playerInfo;
        host::CancellationTokenSource animationCancel;
        bool animating = false;
        uint64_t showId = 0;
        int animatedSteps = 0;
        int jumpedSteps = 0;
        std::function<void(int)> rankProgressionProcessed;
        std::function<void()> rankUpdated;
    };
    host::Fresh<Run> _run;
};

} // namespace Quokka::Meta
