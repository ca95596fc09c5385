#include "scene/HazardsBuilder.h"

#include "hazards/Glass.h"
#include "hazards/HazardLook.h"
#include "hazards/Laser.h"
#include "hazards/ObstaclePrefab.h"
#include "hazards/PunchButton.h"
#include "hazards/Puncher.h"
#include "hazards/Sea.h"
#include "host/core/Scene.h"
#include "host/navigation/NavMeshStatic.h"
#include "host/physics/BoxCollider.h"
#include "host/physics/PhysicsWorld.h"
#include "host/physics/Rigidbody.h"
#include "host/physics/SphereCollider.h"
#include "host/render/MeshFilter.h"
#include "host/render/MeshRenderer.h"
#include "host/render/PrimitiveMesh.h"
#include "level/LevelManager.h"
#include "scene/BeamBuilder.h"
#include "scene/PadBuilder.h"
#include "scene/PaneBuilder.h"
#include "scene/Shapes.h"

#include <string>
#include <vector>

using namespace host;

namespace HazardsBuilder {

namespace {

std::string Numbered(const char* what, size_t i) {
    return std::string(what) + " " + std::to_string(i);
}

void AddObstacles(Scene& scene, const LevelLayout& layout, const LevelBuild::Places& places,
                  LevelManager& levels) {
    for (size_t i = 0; i < layout.obstacles.size() && i < places.obstacles.size(); ++i)
        if (Transform* place = places.obstacles[i].Get())
            levels.Obstacles.emplace_back(&Obstacle(scene, *place, layout.obstacles[i]));
}

void AddGlasses(Scene& scene, const LevelLayout& layout, const LevelBuild::Places& places,
                LevelManager& levels) {
    for (size_t i = 0; i < layout.glasses.size() && i < places.glasses.size(); ++i)
        if (Transform* place = places.glasses[i].Get())
            levels.Glasses.emplace_back(&PaneBuilder::Build(scene, *place, layout.glasses[i].size,
                                                            layout.glassShards, layout.hazardShapes.glass));
}

void AddLaser(Scene& scene, const LevelLayout& layout, const LevelBuild::Places& places,
              LevelManager& levels) {
    Transform* buttonPlace = places.laserButton.Get();
    Transform* beamPlace = places.laserBeam.Get();
    if (!layout.laser || !buttonPlace || !beamPlace) return;
    levels.Laser =
        &BeamBuilder::Build(scene, *buttonPlace, *beamPlace, *layout.laser, layout.hazardShapes.laser);
}

void AddWater(Scene& scene, const LevelLayout& layout, const LevelBuild::Places& places) {
    for (size_t i = 0; i < layout.water.size() && i < places.water.size(); ++i)
        if (Transform* place = places.water[i].Get())
            Water(scene, *place, layout.water[i], layout.hazardShapes.water);
}

void AddPunchPads(Scene& scene, const LevelLayout& layout, const LevelBuild::Places& places,
                  LevelManager& levels, HazardsBuild& out) {
    Transform* group =
        places.punchPads.empty() || !places.punchPads[0] ? nullptr : places.punchPads[0]->Parent();
    if (!group) return;
    Transform& machines = Punchers(scene, *group);
    for (size_t i = 0; i < layout.punchPads.size() && i < places.punchPads.size(); ++i) {
        Transform* place = places.punchPads[i].Get();
        if (!place) continue;
        PunchButton& pad = PadBuilder::Build(scene, *place, machines, Numbered("Puncher", i),
                                             layout.punchPads[i], layout.hazardShapes.punchPad);
        levels.AddPart(pad);
        out.punchPads.emplace_back(&pad);
    }
}

} // namespace

// On the obstacle's place itself, so that its body is the place: the collider keeps the layout's
// size unscaled (the mass follows it), and the look under it is scaled to the same size.
ObstaclePrefab& Obstacle(Scene& scene, Transform& place, const LevelLayout::Obstacle& o) {
    GameObject& go = place.GetGameObject();
    go.SetLayer(std::string_view("GameCube"));
    const bool box = o.shape == LevelLayout::Obstacle::Shape::Box;
    GameObject& look = Shapes::Model(scene, "Look", &place, box ? PrimitiveType::Box : PrimitiveType::Sphere,
                                     HazardLook::MachineMaterial());
    if (box) {
        go.AddComponent<BoxCollider>().SetSize(o.size);
        look.GetTransform().SetLocalScale(o.size);
    } else {
        go.AddComponent<SphereCollider>().SetRadius(o.radius);
        look.GetTransform().SetLocalScale(Vector3::one() * (2 * o.radius));
    }
    go.AddComponent<Rigidbody>();
    return go.AddComponent<ObstaclePrefab>();
}

// The surface is drawn at the place; the kill volume reaches a little above it, so that a probe at
// a runner's feet falls in as the runner steps over the edge.
Sea& Water(Scene& scene, Transform& place, const LevelLayout::Water& w,
           const LevelLayout::HazardShapes::Water& shape) {
    GameObject& go = place.GetGameObject();
    BoxCollider& volume = go.AddComponent<BoxCollider>();
    volume.SetIsTrigger(true);
    volume.SetSize({w.area.size.x, shape.depth + shape.lip, w.area.size.y});
    volume.SetCenter({0, (shape.lip - shape.depth) / 2, 0});
    Sea& sea = go.AddComponent<Sea>();
    // Cut out of the nav mesh, unless the layout leaves a way in across it.
    if (!w.wayIn) go.AddComponent<NavMeshStatic>(NavArea::Blocking);
    GameObject& surface =
        Shapes::Model(scene, "Surface", &place, PrimitiveType::Plane, HazardLook::WaterMaterial());
    surface.GetTransform().SetLocalPosition({0, shape.surfaceLift, 0});
    surface.GetTransform().SetLocalScale(
        {w.area.size.x / PrimitiveMesh::PlaneSide, 1, w.area.size.y / PrimitiveMesh::PlaneSide});
    return sea;
}

Transform& Punchers(Scene& scene, Transform& parent) {
    // The bases stand in the bots' way like walls.
    Transform& machines = scene.CreateGameObject("Punchers", &parent).GetTransform();
    machines.GetGameObject().AddComponent<NavMeshStatic>(NavArea::Blocking);
    return machines;
}

HazardsBuild Build(Scene& scene, const LevelLayout& layout, const LevelBuild::Places& places,
                   LevelManager& levels) {
    HazardsBuild out;
    AddObstacles(scene, layout, places, levels);
    AddGlasses(scene, layout, places, levels);
    AddLaser(scene, layout, places, levels);
    AddWater(scene, layout, places);
    AddPunchPads(scene, layout, places, levels, out);
    // The shards and the beam are off until play switches them on: their Bullet objects are made
    // now, so that a pane breaking or the beam coming on allocates nothing.
    // All in one pass: a pass a pane would look at every collider of the arena once a pane.
    std::vector<GameObject*> parked;
    for (const auto& ref : levels.Glasses)
        if (Glass* glass = ref.Get())
            if (GameObject* shards = glass->ShardGroup()) parked.push_back(shards);
    if (Laser* laser = levels.Laser.Get())
        if (GameObject* beam = laser->_laser.Get()) parked.push_back(beam);
    PhysicsWorld::Of(scene).Prepare(parked);
    return out;
}

} // namespace HazardsBuilder
