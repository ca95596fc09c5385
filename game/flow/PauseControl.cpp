#include "flow/PauseControl.h"

#include "flow/GameManager.h"
#include "flow/LoadoutState.h"
#include "host/audio/AudioSource.h"
#include "host/core/GameObject.h"
#include "host/core/Scene.h"
#include "host/core/Time.h"
#include "host/ui/Button.h"
#include "kit/GameTrace.h"
#include "level/PhotoAlbume.h"
#include "level/ShotClock.h"

using QVEngine::Scripts::Managers::GameManager;
namespace Names = QVEngine::Scripts::Variables;

bool PauseControl::CanPause() {
    const GameManager* gm = GameManager::Existing();
    const GameManager::GameState* state = gm ? gm->CurrentState.Get() : nullptr;
    if (!state) return false;
    if (state->GetName() == Names::GameStateName::GameInProgress) return true;
    const auto* loadout = dynamic_cast<const LoadoutState*>(state);
    return loadout && loadout->IsCountingDown();
}

void PauseControl::Pause() {
    if (_paused || !CanPause()) return;
    _paused = true;
    _timeScale = host::Time::TimeScale();
    host::Time::SetTimeScale(0);
    _held.clear();
    // A source the window's pause already holds counts as playing: it would go on at the focus.
    for (host::AudioSource* source : GetScene().FindObjectsOfType<host::AudioSource>())
        if (source->IsPausedByApplication() ||
            (!source->IsPaused() && (source->IsPlaying() || !source->ActiveOneShots().empty()))) {
            source->Pause();
            _held.emplace_back(*source);
        }
    if (host::GameObject* overlay = Overlay.Get()) overlay->SetActive(true);
    GameTrace::Pause(true);
}

void PauseControl::Resume() {
    if (!_paused) return;
    _paused = false;
    host::Time::SetTimeScale(_timeScale);
    for (const auto& ref : _held)
        if (host::AudioSource* source = ref.Get()) source->UnPause();
    _held.clear();
    if (host::GameObject* overlay = Overlay.Get()) overlay->SetActive(false);
    GameTrace::Pause(false);
}

void PauseControl::OnApplicationPause(bool paused) {
    // Coming back shows the overlay; only its tap resumes.
    if (paused) Pause();
}

void PauseControl::OnLateUpdate() {
    // A level that ended under the overlay (nothing runs while paused, but a quit or a replay's
    // end may switch screens) takes the overlay with it.
    if (_paused && !CanPause()) Resume();
    host::Button* button = PauseButton.Get();
    if (!button) return;
    const GameManager* gm = GameManager::Existing();
    bool show = !_paused && gm && gm->IsGameInProgress();
    if (show)
        if (const ShotClock* clock = Clock.Get())
            if (const PhotoAlbume* album = clock->_photoAlbume.Get())
                show = !album->GetGameObject().ActiveSelf();
    host::GameObject& go = button->GetGameObject();
    if (go.ActiveSelf() != show) go.SetActive(show);
}
