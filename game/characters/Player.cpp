/*
 * Moves, kills, closes and revives one runner. The frame step turns pointer or axis input into a
 * rigidbody velocity, while a bot is moved by its agent and ResetDestination picks where it goes.
 * Between levels ClosePlayer stops routines, agent, driver and physics, places the runner and
 * switches its root off; ResetVariables switches the root on and ComeBack restarts the rest at the
 * end of the frame. Dead switches off the same root, and that inactive root is what makes a second
 * kill do nothing.
 */
#include "characters/Player.h"

#include "characters/DynamicJoystick.h"
#include "characters/PlayerAnimationController.h"
#include "flow/GameManager.h"
#include "framework/SoundManager.h"
#include "host/animation/Animator.h"
#include "host/core/GameObject.h"
#include "host/core/Input.h"
#include "host/core/Layers.h"
#include "host/core/Random.h"
#include "host/core/Time.h"
#include "host/navigation/NavMeshAgent.h"
#include "host/physics/Collider.h"
#include "host/physics/MeshCollider.h"
#include "host/physics/Ragdoll.h"
#include "host/physics/Rigidbody.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"
#include "kit/GameTrace.h"
#include "level/LevelManager.h"
#include "level/PlayerStatusImages.h"

#include <cmath>

using QVEngine::Scripts::Managers::GameManager;
using QVEngine::Scripts::Managers::SoundManager;

namespace {

// The first raised flag wins in the order laser, water, hunter; none raised means a shot. The
// results are string literals, so the pointer kept in _deathCause stays valid.
const char* Cause(bool isLaser, bool isWater, bool isHunter) {
    if (isLaser) return "laser";
    if (isWater) return "water";
    if (isHunter) return "hunter";
    return "shot";
}
} // namespace

host::GameObject& Player::RootObject() const {
    host::GameObject* parent = GetGameObject().ParentObject();
    return parent ? *parent : GetGameObject();
}

bool Player::Puppeting() const {
    const host::Animator* animator = _animator.Get();
    return animator && (animator->IsCurrentState("GetUpProne") || animator->IsCurrentState("GetUpSupine") ||
                        animator->IsCurrentState("Fall"));
}

void Player::OnStart() {
    _rb = GetComponent<host::Rigidbody>();
}

void Player::OnUpdate() {
    if (host::Canvas* canvas = _nameCanvas.Get()) {
        // The label keeps one heading however the runner turns.
        host::Transform& t = canvas->GetTransform();
        const host::Vector3 e = t.EulerAngles();
        t.SetEulerAngles({e.x, 0, e.z});
    }
    if (!GameManager::InPlay()) return;
    if (IsPlayer && GameTrace::Enabled()) TracePlace();
    // A knocked-over runner is left to its ragdoll: this step writes no velocity or rotation until
    // the get-up state is over.
    if (Puppeting()) return;
    if (IsPlayer) {
        if (host::Input::GetMouseButton(0)) {
            if (DynamicJoystick* joystick = _dynamicJoystick.Get()) PlayerMovement(joystick->MoveVector);
        } else if (host::Input::GetMouseButtonUp(0)) {
            if (host::Rigidbody* rb = _rb.Get()) rb->SetVelocity(host::Vector3());
        }
        return;
    }
    if (NavigationAgent) return; // the agent moves a bot
    if (IsArrow)
        _moveVector = {host::Input::GetAxis("Horizontal"), 0, host::Input::GetAxis("Vertical")};
    else
        _moveVector = {host::Input::GetAxis("Fire1"), 0, host::Input::GetAxis("Fire2")};
    // The bound is on the squared length, so input shorter than 0.00001 counts as none and stops
    // the runner.
    if (_moveVector.SqrMagnitude() >= 1e-10f)
        PlayerMovement(_moveVector);
    else if (host::Rigidbody* rb = _rb.Get())
        rb->SetVelocity(host::Vector3());
}

// Where the player's runner stands, for whoever follows the run from outside: once when a level
// starts, then each time it has gone half a unit over the floor. A runner standing still adds no lines.
const DynamicJoystick* Player::Joystick() const {
    return _dynamicJoystick.Get();
}

void Player::TracePlace() {
    constexpr float Step = 0.5f;
    const host::Vector3 at = GetTransform().Position();
    const float dx = at.x - _tracedPlace.x, dz = at.z - _tracedPlace.z;
    // Measured from the last traced place, not the last frame, so slow steps add up. Offsets of
    // 0.3 and 0.3 give 0.18, under 0.25, and are skipped; 0.4 and 0.4 give 0.32 and are traced.
    if (_placeTraced && dx * dx + dz * dz < Step * Step) return;
    _placeTraced = true;
    _tracedPlace = at;
    GameTrace::Player(at.x, at.z);
}

void Player::PlayerMovement(host::Vector3 direction) {
    // A zero direction has no heading for LookRotation, so velocity and rotation both stay as they
    // were.
    if (direction.SqrMagnitude() < 1e-10f) return;
    host::Rigidbody* rb = _rb.Get();
    if (!rb) return;
    // A factor per frame: the speed follows the frame rate.
    rb->SetVelocity(direction * (_currentMoveSpeed * host::Time::DeltaTime()));
    rb->SetRotation(host::Quaternion::LookRotation(direction, host::Vector3::up()));
}

void Player::OnTriggerEnter(host::Collider& other) {
    const int laserLayer = host::Layers::NameToLayer("Laser");
    if (other.GetGameObject().Layer() == laserLayer) Dead(true, false, false);
}

void Player::Dead(bool isLaser, bool isWater, bool isHunter) {
    if (!GetGameObject().ActiveInHierarchy()) return;
    const bool hazard = isLaser || isWater || isHunter;
    // A hazard on the won or lost screen must change nothing: bots still walk about there.
    if (hazard && !GameManager::InPlay()) return;
    LevelManager* levels = LevelManager::Instance();
    if (!isWater && levels) {
        // Slot 0 holds the laser effect, slot 1 the one shared by shot and hunter; water shows
        // none. A list that is too short or an empty slot just skips the effect.
        const size_t index = isLaser ? 0 : 1;
        host::GameObject* templ = index < levels->Particals.size() ? levels->Particals[index].Get() : nullptr;
        if (templ)
            levels->GetOrAddPool(*templ)->Get(GetTransform().Position() + host::Vector3(0, 1, 0),
                                              host::Quaternion::identity());
    }
    SoundManager* sound = SoundManager::Instance();
    if (sound) sound->PlayDeathSound(false, true, 1);
    // The component's object is the root or its child, so from here on ActiveInHierarchy is false
    // and another Dead call returns at its first line.
    RootObject().SetActive(false);
    if (sound) sound->PauseMusic();
    IsAlive = false;
    _deathCause = Cause(isLaser, isWater, isHunter);
    if (GameTrace::Enabled()) {
        const host::Text* label = _nameText.Get();
        GameTrace::Death(levels ? levels->IndexOf(*this) : -1,
                         label ? label->GetText() : GetGameObject().Name(), _deathCause);
    }
    // The root and IsAlive are settled before the level manager hears of the death, so
    // CheckPlayers already finds this runner down.
    if (!levels) return;
    if (IsPlayer) {
        levels->CheckPlayers(1, hazard);
    } else if (PlayerStatusImages* icons = levels->PlayerStatus.Get()) {
        icons->SetLastImage();
    }
}

void Player::ClosePlayer() {
    // Drops a pending ComeBack or destination wait, which would otherwise switch parts back on, or
    // send the bot off, after the close.
    StopAllRoutines();
    _deathCause = "";
    _placeTraced = false;
    if (PlayerAnimationController* driver = _playerAnimationController.Get()) driver->SetEnabled(false);
    if (host::NavMeshAgent* agent = NavigationAgent.Get()) {
        if (agent->IsOnNavMesh()) agent->ResetPath();
        agent->SetEnabled(false);
    }
    if (host::Ragdoll* ragdoll = _ragdoll.Get()) {
        // Kinematic before the teleport, and it stays so until ComeBack makes it Active, so
        // physics does not act on the runner at its new place meanwhile.
        ragdoll->SetMode(host::Ragdoll::Mode::Kinematic);
        ragdoll->Teleport(StartPos, host::Quaternion::identity());
    } else {
        GetTransform().SetPositionAndRotation(StartPos, host::Quaternion::identity());
    }
    RootObject().SetActive(false);
    if (host::Rigidbody* rb = _rb.Get()) rb->SetVelocity(host::Vector3());
    if (host::Animator* animator = _animator.Get()) {
        animator->SetInteger("VictoryPose", -1);
        animator->SetBool("Run", false);
        animator->SetBool("Pose", false);
        animator->SetBool("Puppet", false);
    }
    if (SoundManager* sound = SoundManager::Instance()) {
        sound->PauseMusic();
        // A runner closed while down never got up: its hit left the foot steps muted.
        sound->UnmuteSound();
    }
    IsAlive = false;
}

void Player::ResetVariables() {
    host::GameObject& root = RootObject();
    if (!root.ActiveSelf()) root.SetActive(true);
    // The same for a runner that died while down.
    if (SoundManager* sound = SoundManager::Instance()) sound->UnmuteSound();
    // The test above looks at the root alone; if something over it is still inactive, the routine
    // is not started and the driver and agent stay off.
    if (GetGameObject().ActiveInHierarchy()) StartRoutine(ComeBack());
}

host::Routine Player::ComeBack() {
    // Physics takes the ragdoll over only once the frame that placed the runner is done.
    co_await host::WaitForEndOfFrame{};
    if (host::Ragdoll* ragdoll = _ragdoll.Get()) ragdoll->SetMode(host::Ragdoll::Mode::Active);
    if (PlayerAnimationController* driver = _playerAnimationController.Get()) driver->SetEnabled(true);
    if (host::NavMeshAgent* agent = NavigationAgent.Get()) agent->SetEnabled(true);
}

void Player::SetName(const std::string& name) {
    if (host::Text* label = _nameText.Get()) label->SetText(name);
}

void Player::SetFlag(std::shared_ptr<host::Sprite> image) {
    if (host::Image* flag = _flag.Get()) flag->SetSprite(std::move(image));
}

void Player::PlayFootSound() {
    if (!IsPlayer || Puppeting()) return;
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayFootstepSound(true, true, 1);
}

void Player::PlayHitSound() {
    SoundManager* sound = SoundManager::Instance();
    if (!sound) return;
    sound->PlayHitSound(false, true, 1);
    sound->MuteSound(); // the footsteps fall silent until the runner is up again
    sound->Vibrate(host::HapticType::LightImpact);
}

// Undoes the mute from PlayHitSound; the get-up states raise an event of this name at 0.9 of their
// length.
void Player::UnmuteSound() {
    if (SoundManager* sound = SoundManager::Instance()) sound->UnmuteSound();
}

void Player::ResetDestination(float minWaitTime, float maxWaitTime) {
    // One wait at a time: a newer request replaces the older one, so two destinations do not
    // compete.
    if (_lastRoutine) StopRoutine(_lastRoutine);
    _lastRoutine = {};
    // A dead or closed runner is given no destination.
    if (GetGameObject().ActiveInHierarchy())
        _lastRoutine = StartRoutine(ResetDestinationDelay(minWaitTime, maxWaitTime));
}

host::Routine Player::ResetDestinationDelay(float minWaitTime, float maxWaitTime) {
    // Equal bounds give an exact wait. The view and the agent are looked up after it, since the
    // level may have changed meanwhile.
    co_await host::WaitForSeconds(host::Random::Range(minWaitTime, maxWaitTime));
    LevelManager* levels = LevelManager::Existing();
    host::MeshCollider* view = levels ? levels->ActiveFovMeshCollider.Get() : nullptr;
    host::NavMeshAgent* agent = NavigationAgent.Get();
    if (!view || !agent) co_return;
    // A box from -10 to 10 on x gives targets from -6 to 6.
    const host::Bounds box = view->GetBounds();
    const host::Vector3 mn = box.Min(), mx = box.Max();
    // Inset from the rim; the box's corners outside the fan are allowed.
    const host::Vector3 target(host::Random::Range(mn.x + 4, mx.x - 4), box.center.y,
                               host::Random::Range(mn.z + 4, mx.z - 4));
    agent->SetDestination(target);
    agent->SetObstacleAvoidanceQuality(host::Random::Range(0, 4)); // never the highest
}
