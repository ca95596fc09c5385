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
#include "host/core/Fresh.h"
#include "host/core/Math.h"

#include <cstdint>

namespace host {

enum class NavMeshObstacleShape : uint8_t { Capsule, Box };

class NavMeshObstacle final : public Component {
public:
    // The designer's values, carried whole by a copy.
    struct Settings {
        bool shapeSet = false; // the shape was given (or fitted to a collider), not left to fit
        NavMeshObstacleShape shape = NavMeshObstacleShape::Box;
        Vector3 center;                // object space
        Vector3 size = Vector3::one(); // object space: a capsule's x is its diameter, y its height
        bool carveOnlyStationary = true;
        float moveThreshold = 0.1f;    // units moved before it is cut again
        float timeToStationary = 0.5f; // seconds standing still before it counts as stationary
        bool operator==(const Settings&) const = default;
    };

    NavMeshObstacle() = default;
    NavMeshObstacle(const NavMeshObstacle&) = default;
    const Settings& GetSettings() const { return _settings; }

    NavMeshObstacleShape Shape() const { return _settings.shape; }
    void SetShape(NavMeshObstacleShape shape);
    Vector3 Center() const { return _settings.center; }
    void SetCenter(Vector3 center);
    // Box: the full size. Capsule: x is the diameter, y the height.
    Vector3 Size() const { return _settings.size; }
    void SetSize(Vector3 size);
    float Radius() const { return _settings.size.x * 0.5f; }
    void SetRadius(float radius) { SetSize({radius * 2, _settings.size.y, radius * 2}); }
    float Height() const { return _settings.size.y; }
    void SetHeight(float height) { SetSize({_settings.size.x, height, _settings.size.z}); }

    bool CarveOnlyStationary() const { return _settings.carveOnlyStationary; }
    void SetCarveOnlyStationary(bool on) { _settings.carveOnlyStationary = on; }
    float MoveThreshold() const { return _settings.moveThreshold; }
    void SetMoveThreshold(float units) { _settings.moveThreshold = units > 0 ? units : 0; }
    float TimeToStationary() const { return _settings.timeToStationary; }
    void SetTimeToStationary(float seconds) { _settings.timeToStationary = seconds > 0 ? seconds : 0; }

    // Cut into the mesh now (false while the cut waits for the next frame's update or off).
    bool IsCarved() const { return _run->carvedRef != 0 && _run->carveApplied; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavigationSystem;
    void FitToCollider();

    Settings _settings;
    // Run-time state, owned by the NavigationSystem; a copy is cut out afresh.
    struct Run {
        uint32_t carvedRef = 0; // the tile cache's obstacle; 0 when none
        bool carveApplied = false;
        bool shapeDirty = true; // cut again at the next frame
        Vector3 carvedPosition; // object position of the current cut
        float carvedYaw = 0;    // radians, of the current cut
        Vector3 lastPosition;   // last frame's, to tell standing still
        Quaternion yawOf;       // the rotation `yaw` was measured for: most obstacles keep theirs
        float yaw = 0;          // radians
        float stillFor = 0;     // seconds
    };
    Fresh<Run> _run;
};

} // namespace host
