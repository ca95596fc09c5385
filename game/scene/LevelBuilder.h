#pragma once
// Turns a LevelLayout into the arena's objects: the floor, walls and partitions (static colliders
// the nav mesh is built from), the six camera rigs, the in-level screen, the start positions, the
// main camera, the light, and marker objects for the places of the hazards. Every value placed comes
// from the layout; only the shapes of the models (a camera body, a screen frame) are the builder's.
//
// Runs while the scene is loading (between Scene::BeginLoad and EndLoad). What it makes is handed
// back in a LevelBuild, so that the components of the game can be given their designers' fields
// from it without searching the scene.

#include "host/core/Math.h"
#include "host/core/Object.h"
#include "scene/LaneLayout.h"
#include "scene/LevelLayout.h"

#include <memory>
#include <vector>

namespace host {
class BoxCollider;
class Camera;
class GameObject;
class Light;
class Material;
class MeshRenderer;
class Scene;
class Transform;
} // namespace host

struct LevelBuild {
    // One level camera. The rig is inactive until the camera manager switches it on; the camera's
    // object sits directly under it, so switching the rig switches the camera with it.
    struct CameraRig {
        host::Ref<host::GameObject> rig;
        host::Ref<host::Camera> camera;
        // Lies flat at the layout's viewHeight over the rig, facing its heading, on layer "FOV":
        // the object that takes the camera's FieldOfView and shows its view surface.
        host::Ref<host::GameObject> view;
        // The layout's values for that FieldOfView (viewRadius, viewAngle, obstacleMask, ...).
        LevelLayout::Camera values;
    };

    // The places of the hazards and pick-ups, as empty objects posed where the layout puts them, in
    // the layout's order. A later feature builds its objects on or under them.
    struct Places {
        std::vector<host::Ref<host::Transform>> obstacles, glasses, water, punchPads, coins, hunterStarts;
        host::Ref<host::Transform> laserButton, laserBeam; // null when the layout has no laser
    };

    host::Ref<host::GameObject> root; // "Arena": everything below is the level
    host::Ref<host::GameObject> floor;
    std::vector<host::Ref<host::BoxCollider>> walls;      // layer "Wall", the layout's order
    std::vector<host::Ref<host::BoxCollider>> partitions; // layer "Wall", the layout's order
    std::vector<CameraRig> cameras;                       // cameras[i] has index i
    // The in-level screen's picture: the camera manager's ScreenMaterial. Until a camera goes live
    // it shows the screen switched off.
    std::shared_ptr<host::Material> screenMaterial;
    host::Ref<host::MeshRenderer> screen;
    std::shared_ptr<host::Material> viewMaterial; // translucent, for the view surfaces on the floor
    host::Ref<host::Camera> mainCamera;           // tagged "MainCamera", framing the start area
    host::Ref<host::Light> light;
    std::vector<host::Vector3> startPositions;
    std::vector<host::Ref<host::Transform>> startMarkers; // one empty object a start position
    Places places;
};

// The lane scene's ground: the road's lanes with the gaps cut out, the lines and kerbs, a "Gap"
// trigger in every hole (and across the road's end), the light and the main camera.
struct LaneBuild {
    host::Ref<host::GameObject> root; // "Lane"
    host::Ref<host::Camera> mainCamera;
    host::Ref<host::Light> light;
    std::vector<host::Ref<host::BoxCollider>> gapTriggers; // layer "Gap", the layout's order, the end last
    std::vector<host::Ref<host::Transform>> cubePlaces, coinPlaces; // on the road's top
    host::Vector3 start;                                            // the character's feet
};

class LevelBuilder {
public:
    static LaneBuild BuildLane(host::Scene& scene, const LaneLayout& layout);

    // Makes the arena under a new root object of `scene`. The layout must be one the reader
    // accepted; it is copied where the result needs its values, so it need not outlive the call.
    static LevelBuild Build(host::Scene& scene, const LevelLayout& layout);

    // The centre of the start positions: where the main camera looks before it follows a runner.
    static host::Vector3 StartAreaCenter(const LevelLayout& layout);
};
