/*
 * Builds a breakable pane as three siblings under one place: the whole pane with its trigger and
 * Glass component, an inactive group of shard bodies, and a glint on both faces. The Glass
 * component receives the explosion values, every shard's body and the glint group, so it holds all
 * that breaking needs.
 */
#include "scene/PaneBuilder.h"

#include "hazards/Glass.h"
#include "hazards/HazardLook.h"
#include "host/core/Scene.h"
#include "host/physics/BoxCollider.h"
#include "host/physics/Rigidbody.h"
#include "scene/Shapes.h"

using namespace host;

namespace PaneBuilder {

Glass& Build(Scene& scene, Transform& place, Vector3 size, const LevelLayout::GlassShards& grid,
             const LevelLayout::HazardShapes::Glass& shape) {
    GameObject& pane = Shapes::Model(scene, "Pane", &place, PrimitiveType::Box, HazardLook::PaneMaterial());
    // The size scales the pane alone; shards and glint are its siblings, since as children they
    // would be scaled by it a second time.
    pane.GetTransform().SetLocalScale(size);
    pane.AddComponent<BoxCollider>().SetIsTrigger(true);
    Glass& glass = pane.AddComponent<Glass>();
    glass._force = grid.force;
    glass._radius = grid.radius;
    glass._upwardsModifier = grid.upwardsModifier;

    GameObject& shards = scene.CreateGameObject("Shards", &place);
    // Switched off before any shard is added, so the bodies neither fall nor collide while the
    // pane is whole.
    shards.SetActive(false);
    auto shardMaterial = HazardLook::ShardMaterial();
    // Columns and rows must be above zero. A pane 2 wide in 4 columns has cells 0.5 wide, with
    // shard centres at x -0.75, -0.25, 0.25 and 0.75.
    const float w = size.x / static_cast<float>(grid.columns), h = size.y / static_cast<float>(grid.rows);
    for (int r = 0; r < grid.rows; ++r)
        for (int c = 0; c < grid.columns; ++c) {
            GameObject& s =
                Shapes::Model(scene, "Shard", &shards.GetTransform(), PrimitiveType::Box, shardMaterial);
            s.GetTransform().SetLocalPosition({-size.x / 2 + w * (static_cast<float>(c) + 0.5f),
                                               -size.y / 2 + h * (static_cast<float>(r) + 0.5f), 0});
            s.GetTransform().SetLocalScale(
                {w * shape.shardFill, h * shape.shardFill, size.z * shape.shardThickness});
            s.AddComponent<BoxCollider>();
            Rigidbody& body = s.AddComponent<Rigidbody>();
            body.SetMass(grid.mass);
            glass._glasses.emplace_back(&body);
        }

    // In front of the pane on both sides, so it catches the eye from either way.
    GameObject& glint = scene.CreateGameObject("Glint", &place);
    auto glintMaterial = HazardLook::GlintMaterial();
    for (float side : {-1.0f, 1.0f}) {
        GameObject& streak =
            Shapes::Model(scene, "Streak", &glint.GetTransform(), PrimitiveType::Quad, glintMaterial);
        streak.GetTransform().SetLocalPosition(
            {-size.x * shape.glintOffset, 0, side * (size.z * 0.5f + shape.glintGap)});
        // The streak on the +z side is turned half round so that the two quads face opposite ways,
        // each away from the pane.
        streak.GetTransform().SetLocalRotation(
            Quaternion::Euler(0, side > 0 ? 180.0f : 0.0f, shape.glintTilt));
        streak.GetTransform().SetLocalScale({shape.glintWidth, size.y * shape.glintHeight, 1});
    }
    // Despite the field's name, this is the glint group, handed over whole so both streaks can be
    // switched together.
    glass._obstacle = &glint;
    return glass;
}

} // namespace PaneBuilder
