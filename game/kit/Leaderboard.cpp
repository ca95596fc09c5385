/*
 * Runs a leaderboard show from the two scores to the completion callback. Show starts ShowRoutine,
 * which a frame later turns the board on, fills the layout, starts the climb and waits for it;
 * meanwhile the layout calls back for haptics and the end sound. With skipping allowed,
 * DelayInteraction or an early Next reveals the continue control and a further Next calls Stop;
 * otherwise the routine calls Stop. The shared state is in _run, where showId and two cancellation
 * sources keep old routines from acting on a newer show.
 */
#include "kit/Leaderboard.h"

#include "host/core/Runtime.h"

#include "host/core/Math.h"
#include "host/core/Scene.h"
#include "host/platform/Preferences.h"
#include "host/ui/Canvas.h"
#include "kit/GameTrace.h"
#include "kit/LeaderboardAudio.h"
#include "kit/LeaderboardHaptic.h"
#include "kit/LeaderboardLayout.h"

namespace Quokka::Meta {

namespace {
struct FirstLeaderboard {
    host::Ref<Leaderboard> board;
};
// Kept as a part of the current Runtime, not as a plain static, so the first board belongs to that
// runtime.
host::Ref<Leaderboard>& FirstBoard() {
    return host::Runtime::Current().Part<FirstLeaderboard>().board;
}

// Switches the component and its object together. A null canvas is skipped, so a board without a
// continue control needs no checks at the callers.
void SetCanvas(host::Canvas* canvas, bool on) {
    if (!canvas) return;
    canvas->SetEnabled(on);
    canvas->GetGameObject().SetActive(on);
}
} // namespace

Leaderboard* Leaderboard::First() {
    return FirstBoard().Get();
}

void Leaderboard::OnCreate() {
    _run->audio = GetComponent<LeaderboardAudio>();
    _run->haptic = GetComponent<LeaderboardHaptic>();
    if (!FirstBoard().Get()) FirstBoard() = this;
}

// Each callback is a single slot that assignment replaces, so listening again from Show after
// OnEnable does not make a step count twice.
void Leaderboard::ListenToLayout(bool listen) {
    LeaderboardLayout* layout = _layout.Get();
    if (!layout) return;
    if (!listen) {
        layout->RankProgressionProcessed() = nullptr;
        layout->RankUpdated() = nullptr;
        return;
    }
    // The callbacks hold a Ref and look the board up at each call, so one that fires after the
    // board is gone does nothing.
    host::Ref<Leaderboard> self(*this);
    layout->RankProgressionProcessed() = [self](int step) {
        if (Leaderboard* l = self.Get()) l->OnRankProgression(step);
    };
    layout->RankUpdated() = [self] {
        if (Leaderboard* l = self.Get()) l->OnRankUpdated();
    };
}

void Leaderboard::OnEnable() {
    ListenToLayout(true);
}

void Leaderboard::OnDisable() {
    ListenToLayout(false);
}

// Both routines were started on the scene's runner, not on this component, so they are cancelled
// here by hand.
void Leaderboard::OnDestroy() {
    _run->showCancel.Cancel();
    _run->interactionCanvasCancel.Cancel();
}

void Leaderboard::OnRankProgression(int step) {
    if (LeaderboardHaptic* h = _run->haptic.Get()) h->OnStep(step);
}

void Leaderboard::OnRankUpdated() {
    // Over the roll, which ends with the board.
    if (LeaderboardAudio* a = _run->audio.Get()) a->PlayOneShot(_config.endSFXOneShot);
    if (LeaderboardHaptic* h = _run->haptic.Get()) h->Play(host::HapticType::MediumImpact);
}

void Leaderboard::SetPlayerInfo(const std::string& playerName, std::shared_ptr<host::Sprite> playerFlag) {
    if (LeaderboardLayout* layout = _layout.Get())
        layout->SetPlayerInfo(LeaderboardPlayerInfo(playerName, std::move(playerFlag)));
}

void Leaderboard::Show(int previousScore, int newScore, const std::string& playerName,
                       std::shared_ptr<host::Sprite> playerFlag, std::function<void()> onComplete) {
    SetPlayerInfo(playerName, std::move(playerFlag));
    Show(previousScore, newScore, std::move(onComplete));
}

void Leaderboard::Show(int previousScore, int newScore, std::function<void()> onComplete) {
    _run->showCancel.Cancel();
    _run->showCancel = host::CancellationTokenSource();
    _run->leaderboardEnded = std::move(onComplete);
    _run->showing = true;
    // The layout may have been set after this component was enabled.
    ListenToLayout(IsActiveAndEnabled());
    // A routine remembers the number it was started with and quits once a later Show has raised
    // it. Stop leaves the number alone and ends the routine through its token.
    const uint64_t id = ++_run->showId;
    GetScene().Routines().StartDetached(
        ShowRoutine(host::Ref<Leaderboard>(*this), id, previousScore, newScore), _run->showCancel.Token());
}

host::Routine Leaderboard::ShowRoutine(host::Ref<Leaderboard> self, uint64_t showId, int previousScore,
                                       int newScore) {
    // The rest runs after the caller's frame work.
    co_await host::NextFrame{};
    Leaderboard* l = self.Get();
    if (!l || l->_run->showId != showId) co_return;
    LeaderboardLayout* layout = l->_layout.Get();
    // The board goes on before Initialize because the layout makes its rows when it is first
    // active.
    SetCanvas(l->_canvas.Get(), true);
    if (l->_config.allowAnimationSkip) {
        // The delay has its own source, so Next can call it off without ending the climb.
        l->_run->interactionCanvasCancel.Cancel();
        l->_run->interactionCanvasCancel = host::CancellationTokenSource();
        l->GetScene().Routines().StartDetached(DelayInteraction(self, l->_config.delaySkipBtn),
                                               l->_run->interactionCanvasCancel.Token());
    }
    if (!layout) co_return;
    layout->Initialize(previousScore, newScore);
    const LeaderboardRankLogic& logic = layout->RankLogic();
    l->_run->previousRank = logic.PreviousRank;
    // A player at rank 1 or 10000 gets no roll and no opening haptic, but the layout still runs
    // its show below.
    if (LeaderboardConst::Climbs(logic.PlayerRank)) {
        if (LeaderboardAudio* a = l->_run->audio.Get()) a->Play(l->_config.rollSFX);
        if (LeaderboardHaptic* h = l->_run->haptic.Get()) h->Play(host::HapticType::MediumImpact);
    }
    // With the default share of 0.1, a RankStep of 37 gives 3.7 and so 4, while a RankStep of 4
    // gives 0.4 and so 0.
    const int threshold = static_cast<int>(
        host::Mathf::RoundHalfToEven(l->_config.vibrationThreshold * static_cast<float>(logic.RankStep)));
    l->_run->rankVibrationThreshold = threshold;
    if (LeaderboardHaptic* h = l->_run->haptic.Get()) h->_rankVibrationThreshold = threshold;

    // The layout is looked up afresh at each check; if it has gone, the wait ends instead of
    // hanging.
    host::Ref<LeaderboardLayout> layoutRef(*layout);
    layout->Show();
    co_await host::WaitWhile([layoutRef] {
        LeaderboardLayout* lay = layoutRef.Get();
        return lay && lay->IsAnimating();
    });
    // The wait may have outlasted the board or this show, so the pointer from before it is not
    // reused.
    l = self.Get();
    if (!l || l->_run->showId != showId) co_return;
    if (!l->_config.allowAnimationSkip) l->Stop();
}

host::Routine Leaderboard::DelayInteraction(host::Ref<Leaderboard> self, float seconds) {
    co_await host::WaitForSecondsRealtime(seconds);
    if (Leaderboard* l = self.Get()) l->EnableInteraction();
}

// The showing check keeps the control from appearing over a board that has already been stopped.
void Leaderboard::EnableInteraction() {
    if (_run->showing) SetCanvas(_interactionCanvas.Get(), true);
}

// While the control is still hidden, the first press only reveals it and the second ends the
// board. With skipping off, presses are ignored.
void Leaderboard::Next() {
    if (!_config.allowAnimationSkip || !_run->showing) return;
    if (IsInteractionCanvasVisible()) {
        Stop();
        return;
    }
    _run->interactionCanvasCancel.Cancel();
    EnableInteraction();
}

void Leaderboard::Stop() {
    if (!_run->showing) return;
    // Cleared before anything else, so a second Stop, even one made from the callback, returns at
    // once and the callback cannot run twice.
    _run->showing = false;
    _run->showCancel.Cancel();
    _run->interactionCanvasCancel.Cancel();
    // Without a layout the trace gets the previous rank as the new one too.
    int newRank = _run->previousRank;
    if (LeaderboardLayout* layout = _layout.Get()) {
        layout->Hide();
        newRank = layout->RankLogic().NewRank;
    }
    host::Preferences::Save();
    if (LeaderboardAudio* a = _run->audio.Get()) a->Stop();
    SetCanvas(_canvas.Get(), false);
    SetCanvas(_interactionCanvas.Get(), false);
    GameTrace::Leaderboard(_run->previousRank, newRank);
    // Moved out first: the callback may start the next show.
    std::function<void()> ended = std::move(_run->leaderboardEnded);
    _run->leaderboardEnded = nullptr;
    if (ended) ended();
}

void Leaderboard::Restart(int previousScore, int newScore) {
    // Copied out because Show overwrites the stored callback. Stop is not used here, as it would
    // run the callback and end the show for its caller.
    std::function<void()> ended = _run->leaderboardEnded;
    _run->showCancel.Cancel();
    _run->interactionCanvasCancel.Cancel();
    if (LeaderboardLayout* layout = _layout.Get()) layout->Hide();
    if (LeaderboardAudio* a = _run->audio.Get()) a->Stop();
    SetCanvas(_canvas.Get(), false);
    SetCanvas(_interactionCanvas.Get(), false);
    Show(previousScore, newScore, std::move(ended));
}

// The rank queries go to the layout's rank logic and start no show. Without a layout they give 0,
// which lies outside the ranks 1 to 10000.
int Leaderboard::GetNextRank(int previousScore, int newScore) const {
    LeaderboardLayout* layout = _layout.Get();
    return layout ? layout->RankLogic().GetNextRank(previousScore, newScore) : 0;
}

int Leaderboard::GetNextRankFromStep(int previousScore, int newScore, int rankStep) const {
    LeaderboardLayout* layout = _layout.Get();
    return layout ? layout->RankLogic().GetNextRankFromStep(previousScore, newScore, rankStep) : 0;
}

int Leaderboard::GetRankEarned(int newScore) const {
    LeaderboardLayout* layout = _layout.Get();
    return layout ? layout->RankLogic().GetRankEarned(newScore) : 0;
}

// Asks for more than IsInteractionCanvasVisible: the canvas must be enabled and its parents active
// too, where the other reads only the object's own active flag.
bool Leaderboard::IsVisible() const {
    const host::Canvas* c = _canvas.Get();
    return c && c->Enabled() && c->GetGameObject().ActiveInHierarchy();
}

const host::Canvas* Leaderboard::InteractionCanvas() const {
    return _interactionCanvas.Get();
}

// Follows the layout's animation, so it turns false once the climb ends, while IsShowing stays
// true until Stop.
bool Leaderboard::IsClimbing() const {
    const LeaderboardLayout* layout = _layout.Get();
    return layout && layout->IsAnimating();
}

bool Leaderboard::IsInteractionCanvasVisible() const {
    const host::Canvas* c = _interactionCanvas.Get();
    return c && c->GetGameObject().ActiveSelf();
}

} // namespace Quokka::Meta
