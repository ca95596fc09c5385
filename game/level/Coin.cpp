/*
 * Turns a touch by the player's runner into coins, an icon and a sound, once per attempt; the
 * collected flag guards this until ResetForAttempt clears it.
 */
#include "level/Coin.h"

#include "characters/Player.h"
#include "flow/GameManager.h"
#include "framework/SoundManager.h"
#include "host/core/GameObject.h"
#include "host/core/Layers.h"
#include "host/navigation/NavMeshAgent.h"
#include "host/physics/Collider.h"
#include "level/ScoreManager.h"

using QVEngine::Scripts::Managers::GameManager;
using QVEngine::Scripts::Managers::SoundManager;

void Coin::ResetForAttempt() {
    _collected = false;
    GetGameObject().SetActive(true);
}

void Coin::OnTriggerEnter(host::Collider& other) {
    if (_collected) return;
    // Runner bodies only: probes and auxiliary colliders of the runner are on other layers.
    if (other.GetGameObject().Layer() != host::Layers::NameToLayer("Character Controller")) return;
    const Player* runner = other.GetGameObject().GetComponentInParent<Player>();
    // A runner with a navigation agent is refused even if it is marked as the player.
    if (!runner || !runner->IsPlayer || runner->NavigationAgent) return;
    // Returns before the flag is set, so a touch outside play leaves the coin available.
    if (!GameManager::InPlay()) return;
    _collected = true;
    if (ScoreManager* score = ScoreManager::Instance()) score->AddCoins(Value, &GetTransform());
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayCoinSound();
    GetGameObject().SetActive(false);
}
