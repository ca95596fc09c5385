#pragma once
// Spins its object and can make it orbit a centre object on a circle, with spin speeds, radius and
// centre offset drawn at random (again and again if asked). The motion runs at the one engine moment
// UpdateMode names. An orbit without a centre object is skipped.

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/core/Object.h"
#include "host/core/Routine.h"
#include "host/core/Transform.h"

namespace QVEngine::Scripts::Helpers {

class AutoRotater : public host::Component {
public:
    enum class UpdateModes { PerFrame = 0, AfterFrameUpdates = 1, PerPhysicsStep = 2 };

    // The plane of the orbit: points p with Dot(Normal, p) + Distance == 0.
    struct Plane {
        host::Vector3 Normal;
        float Distance = 0;
        Plane() = default;
        // A normal shorter than 0.00001 gives the zero plane, whose closest point is the point itself.
        Plane(host::Vector3 normal, host::Vector3 point);
        host::Vector3 ClosestPointOnPlane(host::Vector3 point) const;
    };

    UpdateModes UpdateMode = UpdateModes::PerFrame;
    bool Rotating = true;
    host::Space RotationSpace = host::Space::Self;
    bool RandomRotation = false; // draw RotationSpeed on the first frame
    host::Vector3 MinRotationSpeed{50, 0, 0};
    host::Vector3 MaxRotationSpeed{100, 0, 0};
    host::Vector3 RotationSpeed{100, 0, 0}; // degrees per second about x, y and z
    bool Orbiting = false;
    bool AdditiveOrbitRotation = false; // OrbitRotationAxis in the centre object's own axes
    host::Ref<host::Transform> OrbitCenterTransform;
    host::Vector3 MinOrbitCenterOffset;
    host::Vector3 MaxOrbitCenterOffset;
    host::Vector3 OrbitRotationAxis{0, 1, 0};
    float OrbitRotationSpeed = 10;   // degrees per second along the orbit
    float OrbitCorrectionSpeed = 10; // fraction of the way onto the orbit per second
    bool RandomOrbitRadius = true;
    float MinOrbitRadius = 0.1f;
    float MaxOrbitRadius = 1;
    float OrbitRadius = 3;
    bool ResetRandom = false;      // draw new random values every ResetRandomInterval
    float ResetRandomInterval = 5; // seconds of game time

    // Working values of the last orbit step, kept for inspection.
    host::Vector3 OrbitCenter;
    host::Vector3 WorldRotationAxis;
    Plane RotationPlane;
    host::Vector3 SnappedPosition;
    host::Vector3 Radius;

    bool _checkRandomRotation() const { return Rotating && RandomRotation; }
    bool _checkNotRandomRotation() const { return Rotating && !RandomRotation; }
    bool _checkRandomOrbit() const { return Orbiting && RandomOrbitRadius; }
    bool _checkNotRandomOrbit() const { return Orbiting && !RandomOrbitRadius; }
    bool _checkRandom() const { return _checkRandomRotation() || _checkRandomOrbit(); }
    bool _checkRandomInterval() const { return ResetRandom && _checkRandom(); }

    host::Vector3 RandomOrbitCenterOffset() const { return _randomOrbitCenterOffset; }

    // New centre offset, and a new radius when RandomOrbitRadius.
    void ResetRandomOrbit();
    // New spin speeds, each axis between its bounds.
    void ResetRandomRotation();
    virtual void Rotate();

protected:
    void OnStart() override;
    void OnUpdate() override;
    void OnLateUpdate() override;
    void OnPhysicsStep() override;

private:
    host::Routine Redraws();

    host::Vector3 _randomOrbitCenterOffset;
    host::Quaternion _newRotation;
    host::Vector3 _desiredOrbitPosition;
};

} // namespace QVEngine::Scripts::Helpers
