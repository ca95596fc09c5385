/*
 * Compares the current game state with Loadout in each late update and acts only when the answer
 * changes: the camera is switched on or off, and on entering, the camera and the screen's material
 * are pointed at one shared texture.
 */
#include "presentation/IdleFeed.h"

#include "flow/GameManager.h"
#include "host/render/Camera.h"
#include "host/render/Material.h"
#include "host/render/RenderTexture.h"

using QVEngine::Scripts::Managers::GameManager;
namespace Names = QVEngine::Scripts::Variables;

void IdleFeed::OnLateUpdate() {
    const GameManager* gm = GameManager::Existing();
    const bool want = gm && gm->CurrentState && gm->CurrentState->GetName() == Names::GameStateName::Loadout;
    if (want == _showing) return;
    _showing = want;
    host::Camera* camera = Camera.Get();
    if (!camera) return;
    camera->SetEnabled(want);
    if (!want) return;
    // Made at the first showing and kept, so a later start screen draws into the same texture.
    if (!_texture) _texture = host::RenderTexture::GetTemporary(Width, Height, DepthBits);
    camera->SetTargetTexture(_texture);
    if (ScreenMaterial) {
        ScreenMaterial->SetMainTexture(_texture);
        ScreenMaterial->SetTexture("_EmissionMap", _texture);
    }
}
