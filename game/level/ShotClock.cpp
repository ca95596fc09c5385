/*
 * Counts down in OnUpdate and, at zero, has TakeShot read the player's IsAlive flag and choose a
 * path. In view, the photo goes to the album, Delay stops the game shortly after, and SetTime
 * resumes it and calls CheckPlayers. Out of view, CheckPlayers is called at once and no freeze
 * follows. _photoWaiting links Delay to SetTime, and _currentPhotoCount, lowered by every shot,
 * ends the countdown at 0.
 */
#include "level/ShotClock.h"

#include "characters/Player.h"
#include "framework/SoundManager.h"
#include "host/audio/Haptics.h"
#include "host/core/Log.h"
#include "host/core/Time.h"
#include "host/tween/Tween.h"
#include "kit/GameTrace.h"
#include "level/CameraManager.h"
#include "level/LevelManager.h"
#include "level/PhotoAlbume.h"

#include <cmath>
#include <cstdio>
#include <span>
#include <string>

using QVEngine::Scripts::Managers::SoundManager;

namespace {
void SetText(host::Text* text, int value, const char* suffix = "") {
    if (!text) return;
    // snprintf returns the full length it wanted, so number plus suffix must stay under 24
    // characters: an int takes at most 11, "/3" two more.
    char buf[24];
    const int n = std::snprintf(buf, sizeof buf, "%d%s", value, suffix);
    const std::string_view shown(buf, static_cast<size_t>(n));
    // Unchanged text is left alone: setting it lays the label out again.
    if (text->GetText() != shown) text->SetText(shown);
}
} // namespace

void ShotClock::SetShootingTime(int time) {
    if (time < 1) {
        host::Log::Warning("A shot countdown of " + std::to_string(time) + " s is raised to 1 s.");
        time = 1;
    }
    // A countdown already running keeps its remaining time; the new length is loaded by the next
    // OnEnable or shot.
    _nextShootingTime = static_cast<float>(time);
}

void ShotClock::OnEnable() {
    // A view left live from the previous attempt may have flagged runners that never entered
    // this attempt's first view.
    if (LevelManager* level = LevelManager::Instance())
        for (const auto& runner : level->Players)
            if (Player* p = runner.Get()) p->IsAlive = false;
    CameraManager* cameras = CameraManager::Instance();
    if (cameras) {
        cameras->ResetVeriables();
        cameras->ActivateRandomCamera();
    }
    _currentPhotoCount = _photoCount;
    _currentTime = _nextShootingTime;
    _soundPlaying = false;
    _photoWaiting = false;
    // No new countdown starts at second -1, so the first update always writes the time text.
    _shownSecond = -1;
    _inView.reserve(8);
    if (host::Text* count = _photoCountText.Get()) count->GetGameObject().SetActive(true);
}

void ShotClock::OnDisable() {
    // Stops a pending Delay, which would otherwise freeze the game after the playing screen has
    // gone.
    StopAllRoutines();
    _photoWaiting = false;
}

void ShotClock::OnUpdate() {
    // After the last shot nothing counts down, so no further photo is taken while the album waits
    // to be closed.
    if (_currentPhotoCount == 0) return;
    _currentTime -= host::Time::DeltaTime();
    // Truncated toward zero: the last second shows 0.
    const int second = static_cast<int>(_currentTime);
    if (_currentTime < WarningTime) {
        // The flag limits the warning to one per countdown; TakeShot clears it for the next.
        if (_currentTime > 0 && !_soundPlaying) {
            _soundPlaying = true;
            if (SoundManager* sound = SoundManager::Instance()) sound->PlayWarningSound(false, true, 1);
        }
        // Must run before _shownSecond is updated below. From above 5 s, at normal frame rates, it
        // ticks as the second becomes 4, 3, 2, 1 and 0.
        if (second != _shownSecond)
            if (SoundManager* sound = SoundManager::Instance()) sound->Vibrate(host::HapticType::LightImpact);
    }
    if (host::Image* timer = _timerImage.Get()) timer->SetFillAmount(_currentTime / _nextShootingTime);
    if (second != _shownSecond) {
        _shownSecond = second;
        SetText(_timeText.Get(), second);
    }
    // Names the shot to come: with 3 left it reads "1/3", with 1 left "3/3".
    SetText(_photoCountText.Get(), 4 - _currentPhotoCount, "/3");
    if (_currentTime > 0) return;
    TakeShot();
}

const PhotoAlbume* ShotClock::Album() const {
    return _photoAlbume.Get();
}

std::span<const int> ShotClock::RunnersInView(const LevelManager& level) {
    _inView.clear();
    // The numbers are positions in Players, so empty entries are skipped without shifting later
    // ones. The span points into _inView and holds only until the next call.
    for (size_t i = 0; i < level.Players.size(); ++i)
        if (const Player* p = level.Players[i].Get(); p && p->IsAlive) _inView.push_back(static_cast<int>(i));
    return _inView;
}

void ShotClock::TakeShot() {
    SoundManager* sound = SoundManager::Instance();
    if (sound) {
        sound->PlayCameraSound(false, true, 1);
        sound->Vibrate(host::HapticType::MediumImpact);
    }
    _soundPlaying = false;
    if (host::Image* flash = _flashImage.Get()) {
        flash->GetGameObject().SetActive(true);
        host::Tween::To([flash] { return flash->GetColor(); }, [flash](host::Color c) { flash->SetColor(c); },
                        host::Color{1, 1, 1, 0}, FlashTime)
            .SetLink(*flash)
            .OnComplete([this] { SetFlashImage(); });
    }
    // The next countdown starts before the freeze, so of 15 s about 14.5 s remain when the game
    // stops.
    _currentTime = _nextShootingTime;
    // Lowered before any judging, because CheckPlayers expects the shots still to come and takes 0
    // with the player in view as a win.
    _currentPhotoCount -= 1;

    LevelManager* level = LevelManager::Instance();
    CameraManager* cameras = CameraManager::Instance();
    Player* player = level ? level->Player.Get() : nullptr;
    if (level && !player) host::Log::Error("The shot has no player's runner to judge.");
    // Without a runner this is false, so the shot counts as missed and CheckPlayers switches to
    // GameOver.
    const bool inView = player && player->IsAlive;
    if (GameTrace::Enabled() && level) GameTrace::Shot(_currentPhotoCount, inView, RunnersInView(*level));
    // Fetched before DeactivateLastCamera, while the camera that took the shot is still the active
    // one.
    std::shared_ptr<host::RenderTexture> photo = cameras ? cameras->ActiveCameraTexture() : nullptr;
    if (!inView) {
        // The level is lost at once: no album, no freeze.
        if (level) level->CheckPlayers(_currentPhotoCount, false);
        if (level)
            if (PhotoAlbume* album = level->PhotoAlbume.Get()) album->SetGameOverPhoto(photo);
        if (cameras) cameras->DeactivateLastCamera();
        return;
    }
    if (PhotoAlbume* album = _photoAlbume.Get()) {
        album->SetPhoto(photo);
        album->GetGameObject().SetActive(true);
        // Counts shots taken, this one included: 3 - 2 gives "1/3" after the first.
        SetText(_albumCountText.Get(), _photoCount - _currentPhotoCount, "/3");
        if (host::Text* count = _photoCountText.Get()) count->GetGameObject().SetActive(false);
    }
    // The runners go on until the game freezes half a second later; the bots are judged on the
    // flags of that moment, so a bot that runs out of the view meanwhile is out.
    if (level) level->PhotoTextures.push_back(photo);
    GameTrace::Photo(_photoCount - _currentPhotoCount);
    if (cameras) cameras->DeactivateLastCamera();
    _delay = StartRoutine(Delay());
}

host::Routine ShotClock::Delay() {
    co_await host::WaitForSeconds(FreezeDelay);
    // With no shots left, no further view is switched on.
    if (_currentPhotoCount != 0)
        if (CameraManager* cameras = CameraManager::Instance()) cameras->ActivateRandomCamera();
    if (host::NavMeshAgent* hunter = _hunterAgent.Get()) {
        // The speed is saved before it is zeroed, since SetTime restores it from here.
        _hunterAgentSpeed = hunter->Speed();
        hunter->SetSpeed(0);
    }
    host::Time::SetTimeScale(0);
    _photoWaiting = true;
}

void ShotClock::SetTime() {
    if (!_photoWaiting) {
        host::Log::Warning("The album closes only while a photo waits in the stopped game.");
        return;
    }
    // Cleared first, so a second press is refused and the shot is judged only once.
    _photoWaiting = false;
    if (host::NavMeshAgent* hunter = _hunterAgent.Get()) hunter->SetSpeed(_hunterAgentSpeed);
    host::Time::SetTimeScale(1);
    if (PhotoAlbume* album = _photoAlbume.Get()) album->GetGameObject().SetActive(false);
    if (host::Text* count = _photoCountText.Get()) count->GetGameObject().SetActive(true);
    LevelManager* level = LevelManager::Instance();
    if (!level) return;
    // What the check below reads: the flags of the last physics step before the freeze.
    if (GameTrace::Enabled()) GameTrace::Judge(RunnersInView(*level));
    // With 0 shots left and the player in view this wins the level; otherwise the survivors' flags
    // are cleared for the next view.
    level->CheckPlayers(_currentPhotoCount, false);
}

void ShotClock::SetFlashImage() {
    if (host::Image* flash = _flashImage.Get()) {
        flash->GetGameObject().SetActive(false);
        // The tween fades from the current colour, so full white must be restored or the next
        // flash would start transparent.
        flash->SetColor(host::Color{1, 1, 1, 1});
    }
}
