#include "host/physics/Physics.h"

#include "host/core/Scene.h"
#include "host/physics/Collider.h"
#include "host/physics/Collision.h"
#include "host/physics/PhysicsWorld.h"
#include "host/physics/Rigidbody.h"

namespace host {

namespace {
bool g_queriesHitTriggers = true;
Vector3 g_gravity{0, -9.81f, 0};
} // namespace

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
    return Raycast(Ray(origin, direction), hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
    RaycastHit ignored;
    return Raycast(Ray(origin, direction), ignored, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
    Scene* scene = Scene::Current();
    if (!scene) return false;
    return PhysicsWorld::Of(*scene).Raycast(ray, hit, maxDistance, layerMask, triggers);
}

bool Physics::QueriesHitTriggers() { return g_queriesHitTriggers; }
void Physics::SetQueriesHitTriggers(bool hit) { g_queriesHitTriggers = hit; }

Vector3 Physics::Gravity() { return g_gravity; }
void Physics::SetGravity(Vector3 gravity) {
    g_gravity = gravity;
    if (Scene* scene = Scene::Current())
        if (PhysicsWorld* world = scene->FindSystem<PhysicsWorld>()) world->SetGravity(gravity);
}

Rigidbody* Collision::GetRigidbody() const { return _other->AttachedRigidbody(); }
GameObject& Collision::GetGameObject() const { return _other->GetGameObject(); }
Transform& Collision::GetTransform() const { return _other->GetTransform(); }

} // namespace host
