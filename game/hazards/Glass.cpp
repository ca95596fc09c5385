/*
 * Switches a pane between whole and broken. A runner entering the trigger reaches Break, which
 * hides the pane, shows the shard group and blows the shards apart; ResetVariables undoes this
 * from the poses recorded in OnCreate. Both directions share `_run`: its flag stops a second
 * break, and its handle lets a restore cancel the pending obstacle switch-off.
 */
#include "hazards/Glass.h"

#include "framework/SoundManager.h"
#include "host/core/GameObject.h"
#include "host/core/Layers.h"
#include "host/core/Log.h"
#include "host/physics/Collider.h"
#include "host/physics/Rigidbody.h"
#include "host/render/MeshRenderer.h"

using QVEngine::Scripts::Managers::SoundManager;

void Glass::OnCreate() {
    _startPos.clear();
    _startRot.clear();
    for (const auto& ref : _glasses) {
        const host::Rigidbody* shard = ref.Get();
        // An empty slot still records a pose, so index i here keeps matching shard i of
        // `_glasses`.
        _startPos.push_back(shard ? shard->GetTransform().LocalPosition() : host::Vector3());
        _startRot.push_back(shard ? shard->GetTransform().LocalRotation() : host::Quaternion::identity());
    }
    if (!ShardGroup())
        host::Log::Warning("Glass " + GetGameObject().Name() + " has no shards: it never breaks");
}

host::GameObject* Glass::ShardGroup() const {
    // Only the first entry is looked at: if that slot is empty there is no group, even when later
    // slots hold shards.
    const host::Rigidbody* first = _glasses.empty() ? nullptr : _glasses.front().Get();
    return first ? first->GetGameObject().ParentObject() : nullptr;
}

void Glass::SetPaneShown(bool shown) {
    // The collider goes with the renderer, so a hidden pane does not stand in the way. Either may
    // be absent.
    if (auto* collider = GetComponent<host::Collider>()) collider->SetEnabled(shown);
    if (auto* renderer = GetComponent<host::MeshRenderer>()) renderer->SetEnabled(shown);
}

void Glass::OnTriggerEnter(host::Collider& other) {
    // Two runners in one step both report; the first one breaks the pane.
    if (other.GetGameObject().Layer() != host::Layers::NameToLayer("Character Controller")) return;
    Break(other.GetTransform().Position());
}

void Glass::Break(host::Vector3 centre) {
    if (_run->broken) return;
    host::GameObject* group = ShardGroup();
    if (!group) return;
    _run->broken = true;
    if (SoundManager* sound = SoundManager::Instance()) {
        sound->PlayGlassSound(false, true, 0.5f);
        sound->Vibrate(host::HapticType::MediumImpact);
    }
    _run->delay = StartRoutine(Delay());
    SetPaneShown(false);
    group->SetActive(true);
    for (const auto& ref : _glasses)
        if (host::Rigidbody* shard = ref.Get()) shard->AddExplosionForce(_force, centre, _radius, 0);
}

host::Routine Glass::Delay() {
    co_await host::WaitForSeconds(0.3f);
    if (host::GameObject* obstacle = _obstacle.Get()) obstacle->SetActive(false);
}

void Glass::ResetVariables() {
    StartRoutine(DelayForAwake());
}

host::Routine Glass::DelayForAwake() {
    // A break just before the restore must not switch the restored pane's obstacle off.
    if (_run->delay) StopRoutine(_run->delay);
    _run->delay = {};
    co_await host::WaitForSeconds(0.1f);
    // Both lengths are checked because the lists are public; a shard without a recorded pose stays
    // where it is.
    for (size_t i = 0; i < _glasses.size() && i < _startPos.size(); ++i) {
        host::Rigidbody* shard = _glasses[i].Get();
        if (!shard) continue;
        host::Transform& t = shard->GetTransform();
        t.SetLocalPosition(_startPos[i]);
        t.SetLocalRotation(_startRot[i]);
        // Without this a shard would carry its motion from one break into the next.
        shard->SetVelocity({});
        shard->SetAngularVelocity({});
    }
    SetPaneShown(true);
    if (host::GameObject* group = ShardGroup()) group->SetActive(false);
    if (host::GameObject* obstacle = _obstacle.Get()) obstacle->SetActive(true);
    // Cleared last, so a broken pane ignores Break until it is whole again.
    _run->broken = false;
}
