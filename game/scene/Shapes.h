#pragma once
// The pieces every scene builder starts from: a drawn primitive, an empty object that marks a
// place, the sun and the main camera. One copy, so that every builder's models, places and start
// look and behave alike.

#include "host/core/Math.h"
#include "host/render/Material.h"
#include "host/render/PrimitiveMesh.h"

#include <memory>
#include <string>

namespace host {
class Camera;
class GameObject;
class Light;
class Scene;
class Transform;
} // namespace host

namespace Shapes {

// The mesh of `type` drawn with `material`, under `parent` (the scene's root when null).
host::GameObject& Model(host::Scene& scene, const std::string& name, host::Transform* parent,
                        host::PrimitiveType type, std::shared_ptr<host::Material> material);
// The same with a material of its own, named after the object.
host::GameObject& Model(host::Scene& scene, const std::string& name, host::Transform* parent,
                        host::PrimitiveType type, host::Color color,
                        host::MaterialKind kind = host::MaterialKind::Lit);

// An empty object at `position` under `parent`, turned `rotationY` degrees about y: a place that a
// later part builds on.
host::GameObject& Marker(host::Scene& scene, const std::string& name, host::Transform& parent,
                         host::Vector3 position, float rotationY = 0);

// The one directional light: from behind the usual view, high, a little from the left.
host::Light& Sun(host::Scene& scene, host::Transform* parent);

// The player's view, tagged "MainCamera", posed in the world, its vertical angle widened on a
// narrow screen until the horizontal one is `minHorizontalFieldOfView`.
struct View {
    host::Vector3 position;
    host::Vector3 rotation; // Euler degrees, world
    float fieldOfView = 0, minHorizontalFieldOfView = 0, nearClip = 0, farClip = 0;
};
host::Camera& MainCamera(host::Scene& scene, host::Transform* parent, const View& view);

} // namespace Shapes
