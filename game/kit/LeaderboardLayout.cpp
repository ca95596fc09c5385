/*
 * Makes the rows once from the template, lays them out for a show, then runs the player's climb as
 * a coroutine. Creation builds the player's row and the other rows; Initialize works out the ranks
 * and gives the rows a position and content; Show starts Climb, which reads what Initialize left
 * in `_run`, so Initialize has to come first. The climb moves positions rather than reordering the
 * vector, and Place turns a position into a coordinate. Both the end of the climb and Hide go
 * through FinishShow, which stores the new rank.
 */
#include "kit/LeaderboardLayout.h"

#include "host/core/Log.h"
#include "host/core/Math.h"
#include "host/core/Scene.h"
#include "host/core/Time.h"
#include "host/platform/Preferences.h"
#include "host/ui/RectTransform.h"
#include "kit/EasingFunction.h"
#include "kit/LeaderboardPlayerSlot.h"
#include "kit/RandomizeFlag.h"
#include "kit/RandomizePseudo.h"

#include <algorithm>
#include <cmath>

namespace Quokka::Meta {

namespace {
constexpr float FirstPlaceSeconds = 1.5f; // a board without a climb stands this long
constexpr float BetweenPhasesSeconds = 0.3f;
constexpr double RankStepPower = 1.3; // early steps short, the last ones long: the roll slows down
constexpr auto Ease = Quokka::Utils::EasingFunction::Ease::EaseOutQuad;

double Now() {
    return host::Time::RealtimeAsDouble();
}
// A zero or negative duration counts as finished, which avoids the division and lets a phase with
// no length end on its first check.
float Progress(double start, float duration) {
    if (duration <= 0) return 1;
    return static_cast<float>(std::min(1.0, (Now() - start) / duration));
}
} // namespace

void LeaderboardLayout::OnCreate() {
    CreateRows();
}

// Copy 0 becomes the player's row and is kept out of `rows`, so loops over `rows` never touch it.
// If the template or list is missing, both stay empty, which is why later code checks its slots
// for null.
void LeaderboardLayout::CreateRows() {
    host::GameObject* prefab = _leaderboardData.slotPrefab.Get();
    host::RectTransform* parent = _slotParent.Get();
    if (!prefab || !parent || !prefab->GetComponent<LeaderboardPlayerSlot>()) {
        host::Log::Warning("The leaderboard has no row template or no row list; it shows no rows");
        return;
    }
    // At least one row, the player's, is made even when slotCount is 0 or negative; this also
    // keeps `count - 1` from going below zero in the reserve.
    const int count = std::max(1, _leaderboardData.slotCount);
    if (auto* rt = prefab->GetComponent<host::RectTransform>()) _run->rowHeight = rt->SizeDelta().y;
    _run->parentX = parent->AnchoredPosition().x;
    parent->SetSizeDelta(parent->SizeDelta() + host::Vector2(0, RowStep() * static_cast<float>(count)));
    _run->rows.reserve(static_cast<size_t>(count - 1));
    for (int i = 0; i < count; ++i) {
        host::GameObject& copy = GetScene().Instantiate(*prefab, &parent->GetTransform());
        // The template is kept inactive, so its copy has to be switched on.
        copy.SetActive(true);
        auto* slot = copy.GetComponent<LeaderboardPlayerSlot>();
        if (i == 0) {
            _run->player = slot;
            // An edited name is written to the preferences at once, so Initialize finds it at a
            // later show if the caller gives no name.
            slot->NameChanged() = [](const std::string& name) {
                host::Preferences::SetString(LeaderboardConst::playerNameLeaderboardKey, name);
                host::Preferences::Save();
            };
        } else {
            _run->rows.push_back({slot, i});
        }
    }
}

LeaderboardPlayerSlot* LeaderboardLayout::PlayerSlot() const {
    return _run->player.Get();
}

// Sorted on a copy, because the climb changes positions and leaves the vector in creation order.
// Rows hidden for an out-of-range rank are included.
std::vector<LeaderboardPlayerSlot*> LeaderboardLayout::Slots() const {
    std::vector<Row> sorted = _run->rows;
    std::sort(sorted.begin(), sorted.end(),
              [](const Row& a, const Row& b) { return a.position < b.position; });
    std::vector<LeaderboardPlayerSlot*> out;
    for (const Row& r : sorted)
        if (LeaderboardPlayerSlot* s = r.slot.Get()) out.push_back(s);
    return out;
}

int LeaderboardLayout::PositionOf(const LeaderboardPlayerSlot& slot) const {
    if (&slot == _run->player.Get()) return _run->playerPosition;
    for (const Row& r : _run->rows)
        if (r.slot.Get() == &slot) return r.position;
    // The slot is not one of this layout's rows.
    return -1;
}

void LeaderboardLayout::Initialize(int previousScore, int newScore) {
    LeaderboardRankLogic& logic = _run->rankLogic;
    // The logic keeps a pointer to this component's own rank data, so neither it nor a copy of it
    // may look up colours or medals once the layout is gone.
    logic.SetData(&_leaderboardRankData);
    logic.Initialize(previousScore, newScore);

    // The caller's name wins and is stored; if it is blank after cleaning, the stored name is
    // used, and if that is blank too, the default.
    LeaderboardPlayerInfo info = _run->playerInfo;
    info.playerName = LeaderboardPlayerSlot::CleanName(info.playerName);
    if (!info.playerName.empty())
        host::Preferences::SetString(LeaderboardConst::playerNameLeaderboardKey, info.playerName);
    else
        info.playerName = LeaderboardPlayerSlot::CleanName(host::Preferences::GetString(
            LeaderboardConst::playerNameLeaderboardKey, LeaderboardConst::defaultPlayerName));
    if (info.playerName.empty()) info.playerName = LeaderboardConst::defaultPlayerName;

    const int count = std::max(1, _leaderboardData.slotCount);
    const int r = logic.PlayerRank;
    const int index = std::clamp(_leaderboardData.playerSlotIndex, 0, count - 1);
    // Near the top there are too few ranks above the player to fill the usual place. With
    // playerSlotIndex 3 and enough rows, rank 50 sits at position 3 under ranks 47 to 49, while
    // rank 2 sits at position 0.
    _run->playerPosition = r < _leaderboardData.playerSlotIndex ? 0 : index;
    const int pp = _run->playerPosition;

    if (LeaderboardPlayerSlot* player = _run->player.Get()) {
        player->GetTransform().SetAsLastSibling();
        LeaderboardSlotInfo s;
        s.anchoredPosition = {
            player->GetGameObject().GetComponent<host::RectTransform>()->AnchoredPosition().x,
            -RowStep() * static_cast<float>(pp)};
        s.backgroundColors = logic.GetBackgroundColorsByRank(r, true);
        s.medal = logic.GetMedalByRank(r);
        s.playerInfo = info;
        s.rank = r;
        s.score = logic.PreviousScore;
        s.showScore = true;
        player->Fill(s, true);
    }
    int position = 0;
    for (Row& row : _run->rows) {
        // Leaves the player's position free: with 7 slots and the player at 3, the others get 0,
        // 1, 2, 4, 5 and 6.
        if (position == pp) ++position;
        row.position = position++;
        FillOther(row, r - pp + row.position);
    }
    // A player at position 0 with the list 2 rows down appears where position 1 appears with the
    // list 1 row down.
    SetParentRows(r < _leaderboardData.playerSlotIndex ? 2 : 1);
}

// Draws a new random name and flag, so it suits a row that starts to stand for someone else. It
// reads `row.position`, which must be set before the call.
void LeaderboardLayout::FillOther(Row& row, int rank) {
    LeaderboardPlayerSlot* slot = row.slot.Get();
    if (!slot) return;
    LeaderboardSlotInfo s;
    s.anchoredPosition = {slot->GetGameObject().GetComponent<host::RectTransform>()->AnchoredPosition().x,
                          -RowStep() * static_cast<float>(row.position)};
    s.backgroundColors = _run->rankLogic.GetBackgroundColorsByRank(rank, false);
    s.medal = _run->rankLogic.GetMedalByRank(rank);
    s.playerInfo.playerName =
        Quokka::Pattern::Random::RandomizePseudo::GetRandomPseudo(_leaderboardData.pseudoPool.get(), 1, -1);
    s.playerInfo.playerFlag =
        Quokka::Pattern::Random::RandomizeFlag::GetRandomFlagSprite(_leaderboardData.flagPool.get());
    s.rank = rank;
    slot->Fill(s, false);
    // No row stands for a rank outside the board.
    slot->GetGameObject().SetActive(LeaderboardConst::InRange(rank));
}

// Changes rank, colours and medal but keeps the name and flag, so a row already in view does not
// turn into another player.
void LeaderboardLayout::RecolourOther(LeaderboardPlayerSlot& slot, int rank) {
    slot.SetRank(rank, _run->rankLogic.GetBackgroundColorsByRank(rank, false),
                 _run->rankLogic.GetMedalByRank(rank));
    slot.GetGameObject().SetActive(LeaderboardConst::InRange(rank));
}

// `offset` is in rows, positive downwards, and leaves the stored position alone: position 2 with
// offset 0.5 and a row step of 130 gives y = -325.
void LeaderboardLayout::Place(const Row& row, float offset) const {
    LeaderboardPlayerSlot* slot = row.slot.Get();
    if (!slot) return;
    auto* rt = slot->GetGameObject().GetComponent<host::RectTransform>();
    rt->SetAnchoredPosition(
        {rt->AnchoredPosition().x, -RowStep() * (static_cast<float>(row.position) + offset)});
}

void LeaderboardLayout::SetParentRows(int k) {
    if (host::RectTransform* parent = _slotParent.Get())
        parent->SetAnchoredPosition({_run->parentX, -RowStep() * static_cast<float>(k)});
}

void LeaderboardLayout::Show() {
    _analytics.Send(LeaderboardAnalytics::ShowEvent);
    _run->animationCancel = host::CancellationTokenSource();
    _run->animating = true;
    _run->animatedSteps = _run->jumpedSteps = 0;
    // A new id makes an earlier climb stop at its next alive() check, even if it is still waiting.
    const uint64_t id = ++_run->showId;
    GetScene().Routines().StartDetached(Climb(host::Ref<LeaderboardLayout>(*this), id),
                                        _run->animationCancel.Token());
}

void LeaderboardLayout::FinishShow() {
    // Keeps the rank from being stored a second time when Hide follows a climb that has already
    // ended.
    if (!_run->animating) return;
    _run->rankLogic.SaveNewRank();
    _run->animating = false;
}

void LeaderboardLayout::Hide() {
    _run->animationCancel.Cancel();
    // The climb can no longer reach its own ending after this, so FinishShow is called here
    // directly.
    ++_run->showId;
    FinishShow();
    _analytics.Send(LeaderboardAnalytics::HideEvent);
    if (LeaderboardPlayerSlot* player = _run->player.Get()) {
        player->GetTransform().SetAsLastSibling();
        player->GetTransform().SetLocalScale({1, 1, 1});
        // Rank() is what the row displays; if the climb was cut before its fifth phase, that is
        // still the starting rank.
        SetParentRows(player->Rank() >= _leaderboardData.playerSlotIndex ? 1 : 0);
    }
}

host::Routine LeaderboardLayout::Climb(host::Ref<LeaderboardLayout> self, uint64_t showId) {
    LeaderboardLayout* l = self.Get();
    // After every wait: the layout may be gone, or a newer show may have taken over.
    auto alive = [&] {
        // Also refreshes `l`, so it has to be called after a wait before `l` is used again.
        l = self.Get();
        return l && l->_run->showId == showId;
    };
    // Settings and ranks are copied so that changes made during the waits cannot alter a climb
    // under way.
    const LeaderboardAnimationData anim = l->_leaderboardAnimationData;
    const LeaderboardRankLogic logic = l->_run->rankLogic;
    const int steps = logic.RankStep;
    const int dir = logic.RankUp ? 1 : -1; // rows move down the list while the player climbs
    const int last = std::max(1, l->_leaderboardData.slotCount) - 1;
    const int pp = l->_run->playerPosition;
    host::Ref<LeaderboardPlayerSlot> playerRef = l->_run->player;

    // Only a rank inside the field climbs; the first and the last stand still.
    if (steps <= 0 || !playerRef.Get() || !LeaderboardConst::Climbs(playerRef.Get()->Rank())) {
        co_await host::WaitForSecondsRealtime(FirstPlaceSeconds);
        if (alive()) l->FinishShow();
        co_return;
    }
    playerRef.Get()->GetTransform().SetAsLastSibling(); // stays in place, drawn over the rows

    // 1. The player's row grows while the rows on the far side close up behind it.
    double start = Now();
    // The player's row is lifted out of the list and its gap closed. Climbing from position 3 of
    // 7, rows 4, 5 and 6 slide up to 3, 4 and 5.
    for (;;) {
        const float u = Progress(start, anim.playerUpScaleDuration);
        const float s = host::Mathf::Lerp(1.0f, anim.playerUpScaleFactor,
                                          Quokka::Utils::EasingFunction::Evaluate(Ease, 0, 1, u));
        if (LeaderboardPlayerSlot* p = playerRef.Get()) p->GetTransform().SetLocalScale({s, s, 1});
        for (const Row& row : l->_run->rows)
            if ((row.position - pp) * dir > 0) l->Place(row, static_cast<float>(-dir) * u);
        if (u >= 1) break;
        co_await host::NextFrame{};
        if (!alive()) co_return;
    }
    // Commits the shift just drawn, so the roll starts from a run of positions without a gap.
    for (Row& row : l->_run->rows)
        if ((row.position - pp) * dir > 0) row.position -= dir;

    // 2. The roll: one rank a step, on a schedule that slows towards the end. A step whose time
    // has already gone by is applied at once.
    double elapsed = 0, schedule = 0;
    for (int i = 0; i < steps; ++i) {
        if (l->_run->rankProgressionProcessed) l->_run->rankProgressionProcessed(i);
        // `t` stays below 1, so the exact final score is set after the loop. From 100 to 200 in 4
        // steps, the ease-out shows 100, 144, 175 and 194.
        const float t = host::Mathf::Clamp01(static_cast<float>(i) / static_cast<float>(steps));
        const float eased = Quokka::Utils::EasingFunction::Evaluate(Ease, 0, 1, t);
        if (LeaderboardPlayerSlot* p = playerRef.Get())
            p->SetScore(static_cast<int>(host::Mathf::RoundHalfToEven(
                logic.PreviousScore + static_cast<double>(logic.NewScore - logic.PreviousScore) * eased)));
        // Dividing by more than the steps left gives less than an even share and saves time for
        // later; the last step divides by 1 and takes what remains. For 2 seconds and 4 steps, on
        // time, that is about 0.33, 0.40, 0.52 and 0.75 seconds.
        const double stepTime =
            (anim.duration - elapsed) / std::pow(static_cast<double>(steps - i), RankStepPower);
        schedule += stepTime;
        start = Now();
        // `schedule` already includes this step, so it is jumped only when its planned end has
        // passed.
        if (elapsed > schedule) {
            ++l->_run->jumpedSteps;
        } else {
            ++l->_run->animatedSteps;
            for (;;) {
                // An animated step costs at least one frame, so a climb with more steps than
                // frames falls behind and starts jumping.
                co_await host::NextFrame{};
                if (!alive()) co_return;
                const float u = Progress(start, static_cast<float>(stepTime));
                for (const Row& row : l->_run->rows)
                    l->Place(row, static_cast<float>(dir) * u);
                if (u >= 1) break;
            }
        }
        elapsed += Now() - start;
        // The row pushed out at one end comes back at the other with the next rank.
        const int exitPosition = dir > 0 ? last : 0;
        const int entryPosition = last - exitPosition;
        for (Row& row : l->_run->rows)
            row.position += dir;
        Row* leaving = nullptr;
        int neighbourRank = 0;
        // With 7 slots and a climbing player, positions 0 to 5 have just become 1 to 6. The row at
        // 6 goes to 0 and takes the rank one better than the row at 1, which is read before the
        // refill.
        for (Row& row : l->_run->rows) {
            if (row.position == exitPosition) leaving = &row;
            if (row.position == entryPosition + dir)
                if (LeaderboardPlayerSlot* s = row.slot.Get()) neighbourRank = s->Rank();
        }
        if (leaving) {
            leaving->position = entryPosition;
            l->FillOther(*leaving, neighbourRank - dir);
        }
        // For a jumped step this is the one place where its rows are moved on screen.
        for (const Row& row : l->_run->rows)
            l->Place(row, 0);
    }
    if (LeaderboardPlayerSlot* p = playerRef.Get()) p->SetScore(logic.NewScore);

    // 3. The rows at and past the new rank make room for the player.
    co_await host::WaitForSecondsRealtime(BetweenPhasesSeconds);
    if (!alive()) co_return;
    // Reopens the player's gap. Climbing to rank 40 at position 3, rows 3, 4 and 5 move to 4, 5
    // and 6, and the row that showed 40 becomes 41 because the player takes 40.
    for (Row& row : l->_run->rows) {
        if ((row.position - pp) * dir >= 0) row.position += dir;
        const int rank = logic.NewRank + row.position - pp;
        if (LeaderboardPlayerSlot* s = row.slot.Get(); s && s->Rank() != rank) l->RecolourOther(*s, rank);
        l->Place(row, 0);
    }
    co_await host::NextFrame{};
    if (!alive()) co_return;

    // 4. Back to its size.
    start = Now();
    for (;;) {
        const float u = Progress(start, anim.playerDownScaleDuration);
        const float s = host::Mathf::Lerp(anim.playerUpScaleFactor, 1.0f,
                                          Quokka::Utils::EasingFunction::Evaluate(Ease, 0, 1, u));
        if (LeaderboardPlayerSlot* p = playerRef.Get()) p->GetTransform().SetLocalScale({s, s, 1});
        if (u >= 1) break;
        co_await host::NextFrame{};
        if (!alive()) co_return;
    }
    co_await host::WaitForSecondsRealtime(BetweenPhasesSeconds);
    if (!alive()) co_return;

    // 5. The new rank.
    if (l->_run->rankUpdated) l->_run->rankUpdated();
    // The player's row has shown its old rank until now, including while the rankUpdated callback
    // ran.
    if (LeaderboardPlayerSlot* p = playerRef.Get()) {
        p->SetRank(logic.NewRank, logic.GetPlayerBackgroundsColors(), logic.GetPlayerMedal());
        p->ShowValidation(true);
    }

    // 6.
    co_await host::WaitForSecondsRealtime(anim.waitingTime);
    // If Hide came during the wait, it has already stored the rank, and a newer show must not be
    // ended from here.
    if (alive()) l->FinishShow();
}

} // namespace Quokka::Meta
