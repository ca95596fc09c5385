/*
 * Builds scene objects in code: each function creates an object under the given parent, adds what
 * it needs and returns a reference to the object or its component. The coloured model makes a
 * material and hands it to the overload that draws with one. Markers are posed in their parent's
 * space, while the sun and the camera are posed in the world's.
 */
#include "scene/Shapes.h"

#include "host/core/Scene.h"
#include "host/render/Camera.h"
#include "host/render/Light.h"
#include "host/render/MeshFilter.h"
#include "host/render/MeshRenderer.h"
#include "presentation/PortraitFraming.h"

#include <utility>

using namespace host;

namespace Shapes {

namespace {
constexpr Vector3 SunRotation{50, -30, 0};
} // namespace

GameObject& Model(Scene& scene, const std::string& name, Transform* parent, PrimitiveType type,
                  std::shared_ptr<Material> material) {
    GameObject& o = scene.CreateGameObject(name, parent);
    o.AddComponent<MeshFilter>(PrimitiveMesh::Get(type));
    o.AddComponent<MeshRenderer>(std::move(material));
    return o;
}

GameObject& Model(Scene& scene, const std::string& name, Transform* parent, PrimitiveType type, Color color,
                  MaterialKind kind) {
    return Model(scene, name, parent, type, Material::Create(name, kind, color));
}

GameObject& Marker(Scene& scene, const std::string& name, Transform& parent, Vector3 position,
                   float rotationY) {
    GameObject& o = scene.CreateGameObject(name, &parent);
    // Local to the parent: (1, 0, 0) under an unturned, unscaled parent at (5, 0, 0) stands at (6,
    // 0, 0) in the world.
    o.GetTransform().SetLocalPosition(position);
    o.GetTransform().SetLocalRotation(Quaternion::Euler(0, rotationY, 0));
    return o;
}

Light& Sun(Scene& scene, Transform* parent) {
    GameObject& sun = scene.CreateGameObject("Directional Light", parent);
    // Set in world space, so the parent's own turn does not alter the light's direction here.
    sun.GetTransform().SetRotation(Quaternion::Euler(SunRotation));
    return sun.AddComponent<Light>();
}

Camera& MainCamera(Scene& scene, Transform* parent, const View& view) {
    GameObject& eye = scene.CreateGameObject("Main Camera", parent);
    eye.SetTag("MainCamera");
    eye.GetTransform().SetPosition(view.position);
    eye.GetTransform().SetRotation(Quaternion::Euler(view.rotation));
    Camera& camera = eye.AddComponent<Camera>();
    camera.SetFieldOfView(view.fieldOfView);
    camera.SetClipPlanes(view.nearClip, view.farClip);
    PortraitFraming& framing = eye.AddComponent<PortraitFraming>();
    // The framing gets the same vertical angle as the camera, so both start from one value.
    framing.fieldOfView = view.fieldOfView;
    framing.minHorizontalFieldOfView = view.minHorizontalFieldOfView;
    return camera;
}

} // namespace Shapes
