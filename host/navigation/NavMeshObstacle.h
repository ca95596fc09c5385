#pragma once
// Something agents go around that is not part of the built level: a movable crate, a closed door.
// Unless its shape is set, it takes the shape of the box, sphere or upright capsule collider on its
// object when it is first enabled.
// While enabled and active it is cut out of the nav mesh (with the agents' radius of margin); paths
// through it are planned again. The shape is in the object's space (scaled by it); a box turns with
// the object about the vertical axis only.
//
// A moving obstacle is cut again where it comes to rest: once it has moved more than MoveThreshold
// from where it was cut and then stood still for TimeToStationary seconds (or at once, every time it
// has moved that far, with carveOnlyStationary off).

#include "host/core/Component.h"
#include "host/core/Math.h"

#include <cstdint>

namespace host {

enum class NavMeshObstacleShape : uint8_t { Capsule, Box };

class NavMeshObstacle final : public Component {
public:
    NavMeshObstacle() = default;
    NavMeshObstacle(const NavMeshObstacle& other);

    NavMeshObstacleShape Shape() const { return _shape; }
    void SetShape(NavMeshObstacleShape shape);
    Vector3 Center() const { return _center; }
    void SetCenter(Vector3 center);
    // Box: the full size. Capsule: x is the diameter, y the height.
    Vector3 Size() const { return _size; }
    void SetSize(Vector3 size);
    float Radius() const { return _size.x * 0.5f; }
    void SetRadius(float radius) { SetSize({radius * 2, _size.y, radius * 2}); }
    float Height() const { return _size.y; }
    void SetHeight(float height) { SetSize({_size.x, height, _size.z}); }

    bool CarveOnlyStationary() const { return _carveOnlyStationary; }
    void SetCarveOnlyStationary(bool on) { _carveOnlyStationary = on; }
    float MoveThreshold() const { return _moveThreshold; }
    void SetMoveThreshold(float units) { _moveThreshold = units > 0 ? units : 0; }
    float TimeToStationary() const { return _timeToStationary; }
    void SetTimeToStationary(float seconds) { _timeToStationary = seconds > 0 ? seconds : 0; }

    // Cut into the mesh now (false while the cut waits for the next frame's update or off).
    bool IsCarved() const { return _carvedRef != 0 && _carveApplied; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavigationSystem;
    void FitToCollider();

    bool _shapeSet = false; // by the designer, or fitted
    NavMeshObstacleShape _shape = NavMeshObstacleShape::Box;
    Vector3 _center;
    Vector3 _size = Vector3::one();
    bool _carveOnlyStationary = true;
    float _moveThreshold = 0.1f;
    float _timeToStationary = 0.5f;

    // Run-time state, owned by the NavigationSystem.
    uint32_t _carvedRef = 0; // the tile cache's obstacle; 0 when none
    bool _carveApplied = false;
    bool _shapeDirty = true; // cut again at the next frame
    Vector3 _carvedPosition; // object position of the current cut
    float _carvedYaw = 0;    // radians, of the current cut
    Vector3 _lastPosition;   // last frame's, to tell standing still
    Quaternion _yawOf;       // the rotation `_yaw` was measured for: most obstacles keep theirs
    float _yaw = 0;          // radians
    float _stillFor = 0;     // seconds
};

} // namespace host
