/*
 * Carries the won level from its tally to the start screen as one chain of steps. Enter() fills
 * the screen and starts FinishCoinCalculated(), which counts up the multiplied coins and then lets
 * ResetWinStateVeriables() reveal the next-level button. ShowLeaderboard() covers the screen with
 * the board, and the board's end leads to NextLevel(), which saves and switches the state. The
 * flags in _run, cleared at every Enter(), keep a step from acting twice within one win. The photo
 * saving stands beside this chain and changes none of its flags.
 */
#include "flow/WinState.h"

#include "framework/DataManager.h"
#include "framework/SoundManager.h"
#include "host/core/Application.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Time.h"
#include "host/navigation/NavMeshAgent.h"
#include "host/platform/Analytics.h"
#include "host/platform/Downloads.h"
#include "host/platform/Preferences.h"
#include "host/render/RenderBackend.h"
#include "host/render/RenderTexture.h"
#include "host/render/ScreenCapture.h"
#include "host/tween/Tween.h"
#include "host/ui/Button.h"
#include "host/ui/Text.h"
#include "kit/GameTrace.h"
#include "kit/Leaderboard.h"
#include "kit/LeaderboardData.h"
#include "level/LevelManager.h"
#include "level/PhotoAlbume.h"
#include "level/ScoreManager.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using QVEngine::Scripts::Managers::DataManager;
using QVEngine::Scripts::Managers::SoundManager;

namespace {

// Takes a component, whose game object is switched, or a game object itself. Null fails both
// casts, so an unset reference is simply ignored.
void Show(const host::Object* o, bool on) {
    if (const auto* c = dynamic_cast<const host::Component*>(o))
        c->GetGameObject().SetActive(on);
    else if (auto* g = dynamic_cast<const host::GameObject*>(o))
        const_cast<host::GameObject*>(g)->SetActive(on);
}

// Text that doesn't start with a number leaves v at 0, and so does a number too large for it; an
// empty text therefore counts as 0.
int64_t ParseCount(const std::string& text) {
    int64_t v = 0;
    const char* b = text.data();
    std::from_chars(b, b + text.size(), v);
    return v;
}

// The longest 64-bit value takes 20 characters, sign included, so 24 bytes are enough and ec needs
// no check.
void SetCount(host::Text* t, int64_t v) {
    char buf[24];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    if (t) t->SetText(std::string_view(buf, static_cast<size_t>(end - buf)));
}

} // namespace

// The tally is switched through the coin text's parent, so everything grouped with the number goes
// along; a coin text without a parent stays as it is.
void WinState::ShowTitleAndTally(bool shown) {
    Show(LevelComplate.Get(), shown);
    if (host::Text* coins = CoinText.Get())
        if (host::Transform* tally = coins->GetTransform().Parent()) tally->GetGameObject().SetActive(shown);
}

void WinState::Enter(GameState* /*from*/) {
    *_run = Run{};
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayWinSound(false, true, 1.0f);
    Show(_photoAlbume.Get(), true);
    Show(SavePhotosButton.Get(), true);
    ShowTitleAndTally(true);
    if (host::Text* said = SavedText.Get()) said->GetGameObject().SetActive(false);
    // The album's slots are the level manager's when the album object has no album of its own.
    if (LevelManager* levels = LevelManager::Existing()) {
        PhotoAlbume* photos = _photoAlbume.Get() ? _photoAlbume.Get()->GetComponent<PhotoAlbume>() : nullptr;
        if (!photos) photos = levels->PhotoAlbume.Get();
        if (photos) photos->SetPhotos(levels->PhotoTextures);
    }
    // The button waits for the tally.
    Show(NextLevelButton.Get(), false);
    if (host::NavMeshAgent* hunter = _hunterAgent.Get()) hunter->SetSpeed(0);
    manager->PauseGame();
    // Read while the won level is still the current one; only NextLevel() moves on, so the title
    // and the analytics name the level just completed.
    const int level = DataManager::CurrentLevel();
    if (host::Text* t = LevelComplate.Get()) t->SetText("LEVEL " + std::to_string(level) + "\nCOMPLETED!");
    GetGameObject().SetActive(true);
    host::Analytics::Progression(host::ProgressionStatus::Complete, level);
    StartRoutine(FinishCoinCalculated(host::Ref<WinState>(*this)));
}

void WinState::Exit(GameState* /*to*/) {
    GetGameObject().SetActive(false);
}

// Shows the unmultiplied coins first and multiplies them only after the multiplier has appeared.
// If MultiplyCoins() turns 40 into 60, the label stands at 40 until IncrementNumber() counts it up
// to 60.
host::Routine WinState::FinishCoinCalculated(host::Ref<WinState> self) {
    WinState* s = self.Get();
    ScoreManager* score = ScoreManager::Instance();
    // IncrementNumber() reads its starting value back from this text, so it must be written before
    // the count-up starts.
    SetCount(s->CoinText.Get(), score ? score->GetCurrentCoin() : 0);
    const float multiplier = score ? score->Multiplier() : 1.0f;
    if (host::Text* m = s->MultiplyText.Get()) {
        m->GetGameObject().SetActive(true);
        char buf[32];
        std::snprintf(buf, sizeof buf, "x%.1f", static_cast<double>(multiplier));
        m->SetText(buf);
        co_await host::Tween::Scale(m->GetTransform(), 1.0f, 0.8f);
    }
    // The screen may have gone during a wait, so the reference is read again after each one before
    // the screen is touched.
    s = self.Get();
    if (!s) co_return;
    if (host::Text* c = s->CoinText.Get()) {
        host::Transform* ct = &c->GetTransform();
        // Not awaited: the 0.5 s growth is still under way when the 0.2 s wait below ends and the
        // counting begins.
        host::Tween::Scale(*ct, 1.2f, 0.5f).OnComplete([ct] { host::Tween::Scale(*ct, 1.0f, 0.3f); });
    }
    co_await host::WaitForSeconds(0.2f);
    s = self.Get();
    if (!s) co_return;
    if (score) score->MultiplyCoins();
    s->StartRoutine(IncrementNumber(self, score ? score->GetCurrentCoin() : 0));
    // A fixed wait that doesn't depend on the count-up; the next-level button follows when it
    // ends.
    co_await host::WaitForSeconds(2.0f);
    if ((s = self.Get())) s->ResetWinStateVeriables();
}

host::Routine WinState::IncrementNumber(host::Ref<WinState> self, int lastValue) {
    WinState* s = self.Get();
    // Wide integers: the count passes the target by a step and must not wrap at the int range.
    int64_t i = ParseCount(s->CoinText.Get() ? s->CoinText.Get()->GetText() : std::string());
    const int64_t last = lastValue;
    const int64_t d = last - i;
    // A label already above the target is set to it at once; the count never runs downwards.
    if (i > last) {
        SetCount(s->CoinText.Get(), last);
        co_return;
    }
    for (;;) {
        co_await host::WaitForEndOfFrame{};
        if (!(s = self.Get())) co_return;
        SetCount(s->CoinText.Get(), i);
        // Whole-number steps: from 40 to 190, d is 150 and the step 2, which takes 76 frames.
        // Differences up to 119 still step by 1.
        i += d >= 60 ? d / 60 : 1;
        // A step need not divide the difference, so the end is written exactly: from 0 to 125 the
        // count shows 124, then 126 is over and 125 is set.
        if (i > last) {
            SetCount(s->CoinText.Get(), last);
            co_return;
        }
    }
}

// Leaves the multiplier hidden at scale zero, so that at the next win the tween in
// FinishCoinCalculated() grows it from nothing.
void WinState::ResetWinStateVeriables() {
    if (host::Text* m = MultiplyText.Get()) {
        m->SetColor({231 / 255.0f, 208 / 255.0f, 23 / 255.0f, 1});
        m->GetTransform().SetLocalScale({0, 0, 0});
        m->GetGameObject().SetActive(false);
    }
    _run->tallyDone = true;
    // If the board came up before the tally ended, the button stays hidden instead of appearing
    // with the board.
    if (!_run->boardShown) Show(NextLevelButton.Get(), true);
}

void WinState::ShowLeaderboard() {
    if (_run->boardShown) return;
    _run->boardShown = true;
    const DataManager* data = DataManager::Instance();
    const int s = data ? data->HighScore : 0;
    Show(_photoAlbume.Get(), false);
    Show(SavePhotosButton.Get(), false);
    // The board covers this screen: nothing of it shows through (no second title behind its own).
    ShowTitleAndTally(false);
    if (host::Text* said = SavedText.Get()) said->GetGameObject().SetActive(false);
    const std::string name =
        host::Preferences::GetString(Quokka::Meta::LeaderboardConst::playerNameLeaderboardKey,
                                     Quokka::Meta::LeaderboardConst::defaultPlayerName);
    host::Ref<WinState> self(*this);
    if (Quokka::Meta::Leaderboard* board = _leaderboard.Get()) {
        board->SetPlayerInfo(name, _defaultFlag);
        // Nothing is raised or saved here: the won level is written whole when the board ends.
        board->Show(s, ScoreManager::SaturatingAdd(s, 3), [self] {
            if (WinState* w = self.Get()) w->NextLevel();
        });
    } else {
        // Without a board the win is completed at once, so progress doesn't depend on one being
        // set in the scene.
        NextLevel();
    }
    Show(NextLevelButton.Get(), false);
}

void WinState::NextLevel() {
    // A second call in the same win would add another 3 to the score and advance one more level.
    if (_run->leveled) return;
    _run->leveled = true;
    host::Time::SetTimeScale(1);
    DataManager* data = DataManager::Instance();
    LevelManager* levels = LevelManager::Existing();
    ScoreManager* score = ScoreManager::Instance();
    // The coins and the level number are taken before levels->NextLevel() runs, so the trace
    // describes the level just won.
    const int banked = score ? score->GetCurrentCoin() : 0;
    // Raised before the save below, which then includes it.
    if (data) data->HighScore = ScoreManager::SaturatingAdd(data->HighScore, 3);
    GameTrace::Coins(DataManager::CurrentLevel(), levels ? banked : 0);
    // One save: the score, the next level and the banked coins together.
    if (levels)
        levels->NextLevel();
    else if (data)
        data->SaveData();
    // Comes last, because the start screen sets itself up from the current level, which must be
    // the next one by then.
    manager->SwitchState(QVEngine::Scripts::Variables::GameStateName::Loadout);
}

const Quokka::Meta::Leaderboard* WinState::Board() const {
    return _leaderboard.Get();
}

// A photo that WritePhotos() skips only lowers the number in the message; the failure text appears
// when nothing at all was written, even if there were no photos.
int WinState::SavePhotos() {
    const int written = WritePhotos();
    if (host::Text* said = SavedText.Get()) {
        said->SetText(written == 1  ? "1 photo saved to photos/"
                      : written > 0 ? std::to_string(written) + " photos saved to photos/"
                                    : "The photos could not be saved");
        said->GetGameObject().SetActive(true);
    }
    return written;
}

int WinState::WritePhotos() {
    LevelManager* levels = LevelManager::Existing();
    if (!levels || levels->PhotoTextures.empty()) {
        host::Log::Warning("No photos to save");
        return 0;
    }
    host::RenderBackend& backend = host::RenderBackend::Current();
    if (!backend.DrawsPixels()) {
        host::Log::Info("Photos are not saved: this run draws no pixels");
        return 0;
    }
    const std::string folder = host::Application::PersistentDataPath() + "/photos";
    std::error_code ec;
    // With the error code passed, a failure is reported in ec rather than thrown, and a folder
    // that already exists is no error.
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        host::Log::Error("Can't create the folder " + folder + ": " + ec.message());
        return 0;
    }
    const int level = DataManager::CurrentLevel();
    int written = 0;
    // Newest first, as the album shows them.
    for (size_t k = 0; k < levels->PhotoTextures.size(); ++k) {
        // With three photos, k = 0, 1, 2 reads slots 2, 1, 0, so photo1 is the newest. A skipped
        // photo keeps its number: if the second fails, photo1 and photo3 are written.
        const auto& photo = levels->PhotoTextures[levels->PhotoTextures.size() - 1 - k];
        int w = 0, h = 0;
        std::vector<uint8_t> rgba;
        if (!photo || !backend.ReadTexture(*photo, w, h, rgba)) {
            host::Log::Warning("A photo has no pixels to save");
            continue;
        }
        const std::string path =
            folder + "/level" + std::to_string(level) + "_photo" + std::to_string(k + 1) + ".png";
        if (host::ScreenCapture::WritePng(path, w, h, rgba)) {
            ++written;
            host::Log::Info("Saved " + path);
            host::Downloads::Offer(path);
        }
    }
    return written;
}
