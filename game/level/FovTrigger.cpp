/*
 * Folds the three trigger callbacks into one flag, IsAlive, on the linked runner: enter and stay
 * raise it, exit clears it, and colliders on other layers are ignored.
 */
#include "level/FovTrigger.h"

#include "characters/Player.h"
#include "flow/GameManager.h"
#include "framework/SoundManager.h"
#include "host/core/GameObject.h"
#include "host/core/Layers.h"
#include "host/physics/Collider.h"

using QVEngine::Scripts::Managers::GameManager;
using QVEngine::Scripts::Managers::SoundManager;

void FovTrigger::OnTriggerEnter(host::Collider& other) {
    Touch(other, true);
}

void FovTrigger::OnTriggerStay(host::Collider& other) {
    // ShotClock and LevelManager clear IsAlive while a runner may still stand in the view; staying
    // raises it again without a new enter.
    Touch(other, true);
}

void FovTrigger::OnTriggerExit(host::Collider& other) {
    Touch(other, false);
}

void FovTrigger::Touch(host::Collider& other, bool inView) {
    const int fovLayer = host::Layers::NameToLayer("FOV");
    if (other.GetGameObject().Layer() != fovLayer) return;
    if (!GameManager::InPlay()) return;
    Player* runner = _player.Get();
    if (!runner) return;
    if (runner->IsPlayer) {
        if (SoundManager* sound = SoundManager::Instance())
            inView ? sound->ResumeMusic() : sound->PauseMusic();
    }
    runner->IsAlive = inView;
}
