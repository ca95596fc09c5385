#pragma once
// The look of a death or a splash: the pieces below this object fly out from its centre, rise,
// fall and shrink away over `_seconds`. It starts again every time the object is enabled, so a
// pooled copy (with a PoolableObject lifetime) plays it each time the pool hands it out.

#include "host/core/Component.h"
#include "host/core/Fresh.h"
#include "host/core/Math.h"

#include <vector>

namespace host {
class GameObject;
class Scene;
class Transform;
} // namespace host

class BurstEffect : public host::Component {
public:
    // Set in the scene.
    float _speed = 4; // outward, units a second
    float _lift = 3;  // upward at the start, units a second
    float _gravity = 9.8f;
    float _seconds = 0.6f;
    float _pieceSize = 0.2f; // at the start; shrinks to nothing

    enum class Kind { LaserBurst, DeathBurst, Splash };
    // Makes an inactive effect template named after its kind ("LaserBurst", "DeathBurst",
    // "Splash") under `parent`: the pieces, this component and a PoolableObject that returns the
    // copy to its pool once the effect has played.
    static host::GameObject& MakeTemplate(host::Scene& scene, host::Transform& parent, Kind kind);

    float Elapsed() const { return _run->elapsed; }

protected:
    void OnEnable() override;
    void OnUpdate() override;

private:
    void Pose();
    struct Run {
        float elapsed = 0;
    };
    host::Fresh<Run> _run;
};
