/*
 * Decides in each late update whether the hint shows, then places it. The first test asks for a
 * game in progress, the right saved level, an active view, a camera and a canvas; the later ones
 * can only turn the answer off. Placing projects the view's centre to pixels, divides by the
 * canvas's scale and clamps the result to the screen.
 */
#include "presentation/ViewHint.h"

#include "characters/Player.h"
#include "flow/GameManager.h"
#include "flow/PauseControl.h"
#include "framework/DataManager.h"
#include "host/core/GameObject.h"
#include "host/core/Transform.h"
#include "host/physics/MeshCollider.h"
#include "host/render/Camera.h"
#include "host/render/Screen.h"
#include "host/ui/Canvas.h"
#include "host/ui/RectTransform.h"
#include "level/LevelManager.h"
#include "level/PhotoAlbume.h"
#include "level/ShotClock.h"

#include <algorithm>

using QVEngine::Scripts::Managers::DataManager;
using QVEngine::Scripts::Managers::GameManager;

bool ViewHint::IsShown() const {
    const host::RectTransform* hint = Hint.Get();
    return hint && hint->GetGameObject().ActiveInHierarchy();
}

void ViewHint::OnLateUpdate() {
    host::RectTransform* hint = Hint.Get();
    if (!hint) return;
    const GameManager* gm = GameManager::Existing();
    const DataManager* data = DataManager::Existing();
    const LevelManager* level = LevelManager::Existing();
    const host::MeshCollider* view = level ? level->ActiveFovMeshCollider.Get() : nullptr;
    const host::Camera* camera = Camera.Get();
    const host::Canvas* canvas = Canvas.Get();
    // A view is only found through a level, so a true result also guarantees the level, camera and
    // canvas that the lines below use unchecked.
    bool show = gm && gm->IsGameInProgress() && data && data->Level == ForLevel && view &&
                view->GetGameObject().ActiveInHierarchy() && camera && canvas;
    // Once the runner stands in the view the hint has done its work.
    if (show)
        if (const ::Player* runner = level->Player.Get(); runner && runner->IsAlive) show = false;
    if (show)
        if (const PauseControl* pause = Pause.Get(); pause && pause->IsPaused()) show = false;
    if (show)
        if (const ShotClock* clock = Clock.Get())
            if (const PhotoAlbume* album = clock->_photoAlbume.Get();
                album && album->GetGameObject().ActiveSelf())
                show = false;
    host::GameObject& go = hint->GetGameObject();
    if (go.ActiveSelf() != show) go.SetActive(show);
    if (!show) return;
    // A centre behind the camera has no usable projection, so the hint then goes to mid-width at
    // 0.3 of the height.
    const host::Vector3 s = camera->WorldToScreenPoint(view->GetBounds().center);
    const float scale = canvas->ScaleFactorFor(host::Screen::Width(), host::Screen::Height());
    const float w = static_cast<float>(host::Screen::Width()) / scale;
    const float h = static_cast<float>(host::Screen::Height()) / scale;
    const host::Vector2 size = hint->SizeDelta();
    // The pointer's tip on the view's middle; the line kept whole on the screen, clear of the top bar.
    float x = s.z > 0 ? s.x / scale : w * 0.5f, y = s.z > 0 ? s.y / scale : h * 0.3f;
    // With a screen 1080 units wide and a hint of 600, x stays between 320 and 760. The inner max
    // keeps clamp's limits in order when the hint is wider than the screen.
    x = std::clamp(x, size.x * 0.5f + 20, std::max(size.x * 0.5f + 20, w - size.x * 0.5f - 20));
    // The pivot is at the tip below the line, so the hint's own height comes off the upper limit:
    // a screen 1920 high and a hint of 200 give 200 to 1300.
    y = std::clamp(y, 200.0f, std::max(200.0f, h - size.y - 420));
    hint->SetAnchoredPosition({x, y});
}
