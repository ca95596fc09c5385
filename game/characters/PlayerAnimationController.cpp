/*
 * Chooses a runner's animation from how far it moved since the last frame. While a level is in
 * play, a move sets it running, standing still leads to a pose in view or to idle out of view, and
 * a knock-down leaves the choice to the ragdoll. The pose and idle steps share one timer, which
 * running clears. The same frame step clears a bot's finished path and asks Player for a new
 * destination.
 */
#include "characters/PlayerAnimationController.h"

#include "characters/Player.h"
#include "flow/GameManager.h"
#include "host/animation/Animator.h"
#include "host/core/Random.h"
#include "host/core/Time.h"
#include "host/navigation/NavMeshAgent.h"

using QVEngine::Scripts::Managers::GameManager;

void PlayerAnimationController::OnCreate() {
    if (!_player) _player = GetComponent<Player>();
    if (!_animator) _animator = GetComponent<host::Animator>();
}

void PlayerAnimationController::OnUpdate() {
    Player* player = _player.Get();
    host::Animator* animator = _animator.Get();
    if (!GameManager::InPlay() || !player || !animator) return;
    host::NavMeshAgent* agent = player->NavigationAgent.Get();
    const host::Vector3 position = player->GetTransform().Position();
    if (player->Puppeting()) {
        if (agent) agent->ResetPath();
        animator->SetBool("Puppet", true);
    } else {
        animator->SetBool("Puppet", false);
        if (agent && agent->HasPath() && agent->RemainingDistance() <= agent->StoppingDistance())
            agent->ResetPath(); // arrived
        const float moved = host::Vector3::Distance(position, _lastPosition);
        if (moved < 0.01f) {
            if (agent) {
                const float dt = host::Time::DeltaTime();
                _agentTimer += dt;
                _agentDelayTimer -= dt;
                // Both timers count standing time. A wait of 3 s runs down to -0.5 after 3.5 s,
                // half a second after the destination was due; a wait of 0.2 s gets there after
                // 0.7 s, but the second test holds the next request back until 1 s has passed.
                if (_agentDelayTimer <= -0.5f && _agentTimer > 1) {
                    // In view a bot lingers; out of view it hurries to a new spot.
                    const float wait =
                        player->IsAlive ? host::Random::Range(2.0f, 8.0f) : host::Random::Range(0.0f, 2.0f);
                    _agentDelayTimer = wait;
                    _agentTimer = 0;
                    // Equal bounds make Player wait exactly as long as the timer set here.
                    player->ResetDestination(wait, wait);
                }
            }
            if (player->IsAlive)
                StartVictoryPose();
            else
                StartIdle();
        } else if (moved < 5) {
            StartRunning(); // a jump of 5 units or more is a teleport and changes nothing
        }
    }
    // Kept up while knocked down too, so the first frame after getting up measures one frame's
    // move, not the whole fall.
    _lastPosition = position;
}

void PlayerAnimationController::StartVictoryPose() {
    _changeStateTimer += host::Time::DeltaTime();
    host::Animator* animator = _animator.Get();
    if (!animator || _changeStateTimer < _changeStateDelay || animator->GetBool("Pose")) return;
    // A pose once struck stays until something lowers "Pose".
    animator->SetInteger("VictoryPose", host::Random::Range(1, 11));
    animator->SetBool("Run", false);
    animator->SetBool("Pose", true);
    _changeStateTimer = 0;
}

void PlayerAnimationController::StartIdle() {
    _changeStateTimer += host::Time::DeltaTime();
    host::Animator* animator = _animator.Get();
    if (!animator || _changeStateTimer < _changeStateDelay) return;
    animator->SetInteger("VictoryPose", -1);
    animator->SetBool("Run", false);
    animator->SetBool("Pose", false);
    _changeStateTimer = 0;
}

void PlayerAnimationController::StartRunning() {
    if (host::Animator* animator = _animator.Get()) {
        animator->SetInteger("VictoryPose", -1);
        animator->SetBool("Run", true);
        animator->SetBool("Pose", false);
    }
    // Running takes effect at once, without the delay that pose and idle wait for, and both
    // standing times start over.
    _changeStateTimer = 0;
    _agentTimer = 0;
}
