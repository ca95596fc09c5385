#pragma once
// A movable block, a box or a ball, that runners push about and bots' agents steer round. Its mass
// follows its size; the start screen picks which obstacles take part in a level and puts those back
// where they stood with ResetVariables.

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/core/Object.h"
#include "host/core/Routine.h"

namespace host {
class BoxCollider;
class Rigidbody;
class SphereCollider;
} // namespace host

class ObstaclePrefab : public host::Component {
public:
    // Filled on creation.
    host::Ref<host::Rigidbody> _rigidbody;
    host::Ref<host::BoxCollider> _boxCollider;
    host::Ref<host::SphereCollider> _sphereCollider;
    host::Vector3 _startPos; // world
    host::Vector3 _startRot; // world Euler angles, degrees

    // Begins the restore: 0.1 s later the obstacle stands at its recorded pose, still. Only an
    // active obstacle is restored.
    void ResetVariables();

protected:
    void OnCreate() override;

private:
    bool _isBoxCollider() const;
    void SetMass();
    host::Routine Delay();
};
