#include "autopilot/KeySteering.h"

#include "characters/Player.h"
#include "flow/GameManager.h"
#include "host/core/Input.h"
#include "host/core/Transform.h"
#include "host/render/Camera.h"
#include "host/render/Screen.h"
#include "level/LevelManager.h"

#include <algorithm>
#include <cmath>

using QVEngine::Scripts::Managers::GameManager;

namespace {
// The arena's playing screen (it has the player's runner): the lane's keys steer its lanes
// through its own input.
bool OnThePlayingScreen() {
    const GameManager* gm = GameManager::Existing();
    const LevelManager* level = LevelManager::Existing();
    return gm && gm->IsGameInProgress() && level && level->Player.Get();
}
} // namespace

host::Vector2 KeySteering::RestPoint() {
    const float w = static_cast<float>(host::Screen::Width()), h = static_cast<float>(host::Screen::Height());
    host::Vector2 at{w * 0.5f, h * 0.22f};
    const LevelManager* level = LevelManager::Existing();
    const Player* runner = level ? level->Player.Get() : nullptr;
    const host::Camera* camera = host::Camera::Main();
    if (!runner || !camera) return at;
    const host::Vector3 s = camera->WorldToScreenPoint(runner->GetTransform().Position());
    // The ring is about a sixth of the shorter side across; keep it a ring's width away.
    const float clear = std::min(w, h) * 0.3f;
    if (s.z > 0 && std::fabs(s.x - at.x) < clear && std::fabs(s.y - at.y) < clear)
        at.x = s.x < at.x ? std::min(w * 0.85f, s.x + clear) : std::max(w * 0.15f, s.x - clear);
    return at;
}

void KeySteering::Act() {
    // Arrows and the stick come in as the two axes (the stick overrides the keys while it is out
    // of its dead zone); W, A, S and D do not feed them.
    host::Vector2 dir{host::Input::GetAxisRaw("Horizontal"), host::Input::GetAxisRaw("Vertical")};
    if (dir.Magnitude() < DeadZone) dir = {};
    if (dir.Magnitude() > 1) dir = dir.Normalized();
    const bool steer = OnThePlayingScreen() && dir.SqrMagnitude() > 0;
    if (!steer) {
        if (_finger.IsDown()) _finger.Up();
        return;
    }
    if (!_finger.IsDown()) {
        // A person's own finger or mouse has the joystick: the keys wait.
        if (host::Input::GetMouseButton(0) || host::Input::TouchCount() > 0) return;
        _rest = RestPoint();
        _finger.Down(_rest);
        return;
    }
    // Moved from the next frame on: the joystick puts its ring where the press landed.
    const float reach = std::min(host::Screen::Width(), host::Screen::Height()) * Reach;
    _finger.MoveTo(_rest + dir * reach);
}
