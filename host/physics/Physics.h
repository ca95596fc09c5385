#pragma once
// Queries against the physics world of the current scene.

#include "host/core/Layers.h"
#include "host/core/Math.h"
#include "host/physics/Ray.h"
#include "host/physics/RaycastHit.h"

#include <cstdint>
#include <limits>

namespace host {

enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

class Physics {
public:
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // The closest collider on a layer of `layerMask` that the ray meets within `maxDistance`.
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = Infinity,
                        uint32_t layerMask = Layers::DefaultRaycastMask,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = Infinity,
                        uint32_t layerMask = Layers::DefaultRaycastMask,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity,
                        uint32_t layerMask = Layers::DefaultRaycastMask,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Whether ray casts meet trigger colliders when they say UseGlobal (on by default).
    static bool QueriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);

    static Vector3 Gravity();
    static void SetGravity(Vector3 gravity);

    // The layer collision matrix: colliders on two layers that ignore each other neither collide
    // nor report triggers (a view surface that runners' bodies pass through while their probes
    // still see it). Every pair of layers meets by default; layers outside 0-31 are refused with
    // a warning. Changing it re-pairs the current scene's colliders at the next step.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
    // Every pair of layers meets again.
    static void ResetLayerCollisions();
    // Layers whose colliders meet colliders on `layer`, as a mask.
    static uint32_t LayerCollisionMask(int layer);
};

} // namespace host
