/*
 * Serves the static physics calls for whichever scene is current. Gravity, the trigger default and
 * the layer matrix are held by the current Runtime, so they can be set before a scene exists.
 * Changes to gravity or the matrix are also handed to the scene's physics world when one is found.
 * The Collision accessors look up the other side's body at each call, so they follow its present
 * state.
 */
#include "host/physics/Physics.h"

#include "host/core/Runtime.h"

#include "host/core/Log.h"
#include "host/core/Scene.h"
#include "host/physics/Collider.h"
#include "host/physics/Collision.h"
#include "host/physics/PhysicsWorld.h"
#include "host/physics/Rigidbody.h"

namespace host {

namespace {
struct PhysicsSettings {
    bool queriesHitTriggers = true;
    Vector3 gravity{0, -9.81f, 0};
    uint32_t ignored[Layers::Count] = {}; // bit j of row i: layers i and j do not meet
};
PhysicsSettings& Settings() {
    return Runtime::Current().Part<PhysicsSettings>();
}

void Repair() {
    if (Scene* scene = Scene::Current())
        if (PhysicsWorld* world = scene->FindSystem<PhysicsWorld>()) world->RepairAll();
}
} // namespace

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    // The range check also protects the array index and the shift, which is undefined for 32 or
    // more.
    if (layer1 < 0 || layer1 >= Layers::Count || layer2 < 0 || layer2 >= Layers::Count) {
        Log::Warning("Layer numbers must be between 0 and 31; " + std::to_string(layer1) + " and " +
                     std::to_string(layer2) + " were ignored.");
        return;
    }
    uint32_t* ignored = Settings().ignored;
    // Both rows are written to keep the matrix symmetric, so one row answers for a layer. Ignoring
    // 3 and 8 sets bit 8 in row 3 and bit 3 in row 8.
    auto set = [&](int a, int b) {
        if (ignore)
            ignored[a] |= 1u << b;
        else
            ignored[a] &= ~(1u << b);
    };
    set(layer1, layer2);
    set(layer2, layer1);
    Repair();
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    if (layer1 < 0 || layer1 >= Layers::Count || layer2 < 0 || layer2 >= Layers::Count) return false;
    return (Settings().ignored[layer1] >> layer2) & 1u;
}

void Physics::ResetLayerCollisions() {
    for (uint32_t& row : Settings().ignored)
        row = 0;
    Repair();
}

uint32_t Physics::LayerCollisionMask(int layer) {
    // An invalid layer meets nothing here, while GetIgnoreLayerCollision answers false for it.
    if (layer < 0 || layer >= Layers::Count) return 0;
    // Stored bits mean "ignore", hence the complement: with only 8 ignored, row 3 holds 0x100 and
    // the mask is 0xFFFFFEFF.
    return ~Settings().ignored[layer];
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                      uint32_t layerMask, QueryTriggerInteraction triggers) {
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
    // Without a scene `hit` is left as the caller passed it.
    if (!scene) return false;
    return PhysicsWorld::Of(*scene).Raycast(ray, hit, maxDistance, layerMask, triggers);
}

bool Physics::QueriesHitTriggers() {
    return Settings().queriesHitTriggers;
}
void Physics::SetQueriesHitTriggers(bool hit) {
    Settings().queriesHitTriggers = hit;
}

Vector3 Physics::Gravity() {
    return Settings().gravity;
}
void Physics::SetGravity(Vector3 gravity) {
    Settings().gravity = gravity;
    if (Scene* scene = Scene::Current())
        if (PhysicsWorld* world = scene->FindSystem<PhysicsWorld>()) world->SetGravity(gravity);
}

Rigidbody* Collision::GetRigidbody() const {
    return _other->AttachedRigidbody();
}
GameObject& Collision::GetGameObject() const {
    // The body may sit on a parent of the collider's object, so the two objects can differ.
    Rigidbody* body = _other->AttachedRigidbody();
    return body ? body->GetGameObject() : _other->GetGameObject();
}
Transform& Collision::GetTransform() const {
    return GetGameObject().GetTransform();
}

} // namespace host
