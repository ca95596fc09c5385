/*
 * Prepares a pushable obstacle on creation and puts it back on request. OnCreate derives the mass
 * from the collider, adds a navigation obstacle if there is none and records the world pose. The
 * delayed restore works through the body that SetMass looked up.
 */
#include "hazards/ObstaclePrefab.h"

#include "host/core/GameObject.h"
#include "host/navigation/NavMeshObstacle.h"
#include "host/physics/BoxCollider.h"
#include "host/physics/Rigidbody.h"
#include "host/physics/SphereCollider.h"

bool ObstaclePrefab::_isBoxCollider() const {
    return GetComponent<host::BoxCollider>() != nullptr;
}

void ObstaclePrefab::OnCreate() {
    SetMass();
    if (!GetComponent<host::NavMeshObstacle>()) GetGameObject().AddComponent<host::NavMeshObstacle>();
    _startPos = GetTransform().Position();
    _startRot = GetTransform().EulerAngles();
}

void ObstaclePrefab::SetMass() {
    _rigidbody = GetComponent<host::Rigidbody>();
    host::Rigidbody* body = _rigidbody.Get();
    if (!body) return;
    // The collider's own size, not scaled by the object: designers tuned the masses that way.
    if (_isBoxCollider()) {
        host::BoxCollider* box = GetComponent<host::BoxCollider>();
        _boxCollider = box;
        const host::Vector3 s = box->Size();
        // 500 per cubic unit: a box of 1 by 2 by 1 weighs 1000. A box wins if a sphere is present
        // too.
        body->SetMass(s.x * s.y * s.z * 500);
    } else if (host::SphereCollider* ball = GetComponent<host::SphereCollider>()) {
        // A radius of 0.5 gives 0.25 * 3.18 * 500 = 397.5.
        _sphereCollider = ball;
        // Squared, and 3.18: the designers' figure, kept as they tuned it.
        body->SetMass(ball->Radius() * ball->Radius() * 3.18f * 500);
    }
}

void ObstaclePrefab::ResetVariables() {
    if (GetGameObject().ActiveInHierarchy()) StartRoutine(Delay());
}

host::Routine ObstaclePrefab::Delay() {
    co_await host::WaitForSeconds(0.1f);
    const host::Quaternion rotation = host::Quaternion::Euler(_startRot);
    if (host::Rigidbody* body = _rigidbody.Get()) {
        body->SetPosition(_startPos);
        body->SetRotation(rotation);
        // Without clearing both velocities, a block pushed just before the restore would drift off
        // its recorded pose.
        body->SetVelocity({});
        body->SetAngularVelocity({});
    } else {
        GetTransform().SetPositionAndRotation(_startPos, rotation);
    }
}
