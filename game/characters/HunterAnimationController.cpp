/*
 * Runs a chasing monster whose prey comes from the zone's list. A reset clears the list and the
 * target, sizes the zone, switches the agent off, moves the monster and lets a routine switch the
 * agent back on. While a level is in play, the frame step sweeps inactive entries from the list
 * and then idles or chases; the animator's "Walk" bool records which of the two is current. The
 * monster's own trigger takes a touched runner off the list and kills it.
 */
#include "characters/HunterAnimationController.h"

#include "base/Difficulty.h"
#include "characters/AreaControl.h"
#include "characters/Player.h"
#include "flow/GameManager.h"
#include "framework/DataManager.h"
#include "host/animation/Animator.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Random.h"
#include "host/navigation/NavMeshAgent.h"
#include "host/physics/Collider.h"
#include "host/physics/SphereCollider.h"
#include "level/LevelManager.h"

#include <algorithm>

using QVEngine::Scripts::Managers::DataManager;
using QVEngine::Scripts::Managers::GameManager;

namespace {
constexpr size_t ZoneCapacity = 8; // six runners and room to spare: the steady frame allocates nothing
}

void HunterAnimationController::OnCreate() {
    if (!_animator) _animator = GetComponent<host::Animator>();
}

void HunterAnimationController::ResetVariables() {
    if (!GetGameObject().ActiveInHierarchy()) return;
    _target = nullptr;
    AreaControl* zone = _areaControl.Get();
    if (zone) {
        zone->CharacterControllers.clear();
        zone->CharacterControllers.reserve(ZoneCapacity);
        if (auto* sphere = zone->GetComponent<host::SphereCollider>())
            sphere->SetRadius(Difficulty::For(DataManager::CurrentLevel()).hunterZone);
    }
    host::NavMeshAgent* agent = _navigationAgent.Get();
    if (agent) {
        agent->ResetPath();
        agent->SetSpeed(Speed);
        // Off before the position is written below, so the agent does not steer the transform
        // during the move; Delay switches it on again even when no start point was found.
        agent->SetEnabled(false);
    }
    LevelManager* levels = LevelManager::Existing();
    if (!levels || levels->HunterStartPosition.empty()) {
        host::Log::Error("The monster has no start position; it stays where it is.");
    } else {
        const auto& starts = levels->HunterStartPosition;
        // The upper bound is exclusive: with three starts the draw gives 0, 1 or 2. The list is
        // known to be non-empty here.
        const host::Transform* start =
            starts[static_cast<size_t>(host::Random::Range(0, static_cast<int>(starts.size())))].Get();
        if (start)
            GetTransform().SetPosition(start->Position());
        else
            host::Log::Error("The monster's start position is gone; it stays where it is.");
    }
    // With "Walk" down, the next StartRunning counts as a new chase and takes the head of the
    // list.
    if (host::Animator* animator = _animator.Get()) animator->SetBool("Walk", false);
    StartRoutine(Delay());
}

host::Routine HunterAnimationController::Delay() {
    // The agent takes up its new place only once the frame that moved the monster is done.
    co_await host::WaitForEndOfFrame{};
    if (host::NavMeshAgent* agent = _navigationAgent.Get()) agent->SetEnabled(true);
}

void HunterAnimationController::OnUpdate() {
    if (!GameManager::InPlay()) return;
    AreaControl* zone = _areaControl.Get();
    if (!zone) return;
    auto& list = zone->CharacterControllers;
    // Dying and closing switch a runner's root off, so its entry is dropped here by the inactive
    // check; a transform that no longer exists shows as null.
    std::erase_if(list, [](const host::Ref<host::Transform>& t) {
        const host::Transform* p = t.Get();
        return !p || !p->GetGameObject().ActiveInHierarchy();
    });
    if (list.empty())
        StartIdle();
    else
        StartRunning();
}

void HunterAnimationController::StartIdle() {
    host::Animator* animator = _animator.Get();
    // Already idle means nothing to do, so the path is reset once per stop, not on each idle
    // frame.
    if (!animator || !animator->GetBool("Walk")) return;
    _target = nullptr;
    animator->SetBool("Walk", false);
    if (host::NavMeshAgent* agent = _navigationAgent.Get()) agent->ResetPath();
}

void HunterAnimationController::StartRunning() {
    AreaControl* zone = _areaControl.Get();
    if (!zone || zone->CharacterControllers.empty()) return;
    const host::Ref<host::Transform>& first = zone->CharacterControllers.front();
    host::Transform* target = _target.Get();
    if (!target || !target->GetGameObject().ActiveInHierarchy()) {
        _target = first;
        target = first.Get();
    }
    host::NavMeshAgent* agent = _navigationAgent.Get();
    // Every frame, so the monster follows a moving target.
    if (agent && target && agent->IsOnNavMesh()) agent->SetDestination(target->Position());
    host::Animator* animator = _animator.Get();
    if (animator && !animator->GetBool("Walk")) {
        _target = first;
        animator->SetBool("Walk", true);
    }
}

void HunterAnimationController::OnTriggerEnter(host::Collider& other) {
    if (!AreaControl::IsCharacter(other)) return;
    Player* prey = other.GetComponent<Player>();
    if (!prey) return; // a character without a runner (an AI stand-in) is not killed
    // Off the list before Dead switches the runner off. The third flag makes the recorded cause
    // "hunter".
    if (AreaControl* zone = _areaControl.Get()) zone->RemovePlayer(prey->GetTransform());
    prey->Dead(false, false, true);
}
