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

#include <string>

using namespace host;

namespace HazardsBuilder {

namespace {

// The shapes of the machines, in metres: their look, not level design.
constexpr float ShardFill = 0.94f;       // of a grid cell: the cracks between shards
constexpr float ShardThickness = 0.8f;   // of the pane's
constexpr float GlintWidth = 0.12f;      // the streak of light that stands for a whole pane
constexpr float ButtonTopShare = 0.8f;   // of the button's area
constexpr float ButtonTopHeight = 0.12f; // above the floor while up; it sinks into the floor
constexpr float ButtonRimHeight = 0.05f;
constexpr float PressureHeight = 1.0f; // of the button's pressure area
constexpr float BeamPostSize = 0.3f;   // the emitters at the beam's ends
constexpr float WaterLip = 0.1f;       // the kill volume's top above the surface
constexpr float WaterDepth = 1.0f;
constexpr float SurfaceLift = 0.07f; // over the floor, above the troughs of its ripples (0.05 deep)
constexpr float PadShare = 0.8f;     // of the pad's area, the part that sinks
constexpr float PadHeight = 0.12f;
constexpr float PadAreaHeight = 0.4f; // of the pad's pressure area, from the floor
constexpr float FistHeight = 1.0f;    // the fist's centre over the floor: a runner's chest
constexpr Vector3 FistSize{0.6f, 0.8f, 0.8f};
constexpr Vector3 BaseSize{0.5f, 1.8f, 1.0f};
constexpr float FistRest = 0.5f; // the fist's distance from its base at rest
constexpr float SpringRadius = 0.22f;
constexpr int SpringTurns = 6;

GameObject& Model(Scene& scene, const std::string& name, Transform& parent, PrimitiveType type,
                  std::shared_ptr<Material> material) {
    GameObject& o = scene.CreateGameObject(name, &parent);
    o.AddComponent<MeshFilter>(PrimitiveMesh::Get(type));
    o.AddComponent<MeshRenderer>(std::move(material));
    return o;
}

std::string Numbered(const char* what, size_t i) {
    return std::string(what) + " " + std::to_string(i);
}

// On the obstacle's place itself, so that its body is the place: the collider keeps the layout's
// size unscaled (the mass follows it), and the look under it is scaled to the same size.
void AddObstacles(Scene& scene, const LevelLayout& layout, const LevelBuild::Places& places,
                  LevelManager& levels) {
    auto material = HazardLook::MachineMaterial();
    for (size_t i = 0; i < layout.obstacles.size() && i < places.obstacles.size(); ++i) {
        Transform* place = places.obstacles[i].Get();
        if (!place) continue;
        const LevelLayout::Obstacle& o = layout.obstacles[i];
        GameObject& go = place->GetGameObject();
        go.SetLayer(std::string_view("GameCube"));
        const bool box = o.shape == LevelLayout::Obstacle::Shape::Box;
        GameObject& look =
            Model(scene, "Look", *place, box ? PrimitiveType::Box : PrimitiveType::Sphere, material);
        if (box) {
            go.AddComponent<BoxCollider>().SetSize(o.size);
            look.GetTransform().SetLocalScale(o.size);
        } else {
            go.AddComponent<SphereCollider>().SetRadius(o.radius);
            look.GetTransform().SetLocalScale(Vector3::one() * (2 * o.radius));
        }
        go.AddComponent<Rigidbody>();
        levels.Obstacles.emplace_back(&go.AddComponent<ObstaclePrefab>());
    }
}

// The pane stands at its place; its shards fill it as a grid, in a group that is off until it breaks.
void AddGlasses(Scene& scene, const LevelLayout& layout, const LevelBuild::Places& places,
                LevelManager& levels) {
    const LevelLayout::GlassShards& grid = layout.glassShards;
    auto paneMaterial = HazardLook::PaneMaterial();
    auto shardMaterial = HazardLook::ShardMaterial();
    auto glintMaterial = HazardLook::GlintMaterial();
    for (size_t i = 0; i < layout.glasses.size() && i < places.glasses.size(); ++i) {
        Transform* place = places.glasses[i].Get();
        if (!place) continue;
        const Vector3 size = layout.glasses[i].size;
        GameObject& pane = Model(scene, "Pane", *place, PrimitiveType::Box, paneMaterial);
        pane.GetTransform().SetLocalScale(size);
        pane.AddComponent<BoxCollider>().SetIsTrigger(true);
        Glass& glass = pane.AddComponent<Glass>();
        glass._force = grid.force;
        glass._radius = grid.radius;
        glass._upwardsModifier = grid.upwardsModifier;

        GameObject& shards = scene.CreateGameObject("Shards", place);
        shards.SetActive(false);
        const float w = size.x / static_cast<float>(grid.columns), h = size.y / static_cast<float>(grid.rows);
        for (int r = 0; r < grid.rows; ++r)
            for (int c = 0; c < grid.columns; ++c) {
                GameObject& s =
                    Model(scene, "Shard", shards.GetTransform(), PrimitiveType::Box, shardMaterial);
                s.GetTransform().SetLocalPosition({-size.x / 2 + w * (static_cast<float>(c) + 0.5f),
                                                   -size.y / 2 + h * (static_cast<float>(r) + 0.5f), 0});
                s.GetTransform().SetLocalScale({w * ShardFill, h * ShardFill, size.z * ShardThickness});
                s.AddComponent<BoxCollider>();
                Rigidbody& body = s.AddComponent<Rigidbody>();
                body.SetMass(grid.mass);
                glass._glasses.emplace_back(&body);
            }

        // In front of the pane on both sides, so it catches the eye from either way.
        GameObject& glint = scene.CreateGameObject("Glint", place);
        for (float side : {-1.0f, 1.0f}) {
            GameObject& streak =
                Model(scene, "Streak", glint.GetTransform(), PrimitiveType::Quad, glintMaterial);
            streak.GetTransform().SetLocalPosition({-size.x * 0.25f, 0, side * (size.z * 0.5f + 0.01f)});
            streak.GetTransform().SetLocalRotation(Quaternion::Euler(0, side > 0 ? 180.0f : 0.0f, 20));
            streak.GetTransform().SetLocalScale({GlintWidth, size.y * 0.8f, 1});
        }
        glass._obstacle = &glint;
        levels.Glasses.emplace_back(&glass);
    }
}

// The button's place holds the pressure area and the Laser; the top that sinks is its child. The
// beam, off until the button has sunk, kills on layer "Laser" between two posts.
void AddLaser(Scene& scene, const LevelLayout& layout, const LevelBuild::Places& places,
              LevelManager& levels) {
    Transform* buttonPlace = places.laserButton.Get();
    Transform* beamPlace = places.laserBeam.Get();
    if (!layout.laser || !buttonPlace || !beamPlace) return;
    const LevelLayout::Laser& l = *layout.laser;

    GameObject& button = buttonPlace->GetGameObject();
    BoxCollider& area = button.AddComponent<BoxCollider>();
    area.SetIsTrigger(true);
    area.SetSize({l.button.size.x, PressureHeight, l.button.size.y});
    area.SetCenter({0, PressureHeight / 2, 0});
    GameObject& rim = Model(scene, "Rim", *buttonPlace, PrimitiveType::Box, HazardLook::MachineMaterial());
    rim.GetTransform().SetLocalPosition({0, ButtonRimHeight / 2, 0});
    rim.GetTransform().SetLocalScale({l.button.size.x, ButtonRimHeight, l.button.size.y});
    GameObject& top = scene.CreateGameObject("Top", buttonPlace);
    GameObject& cap = Model(scene, "Cap", top.GetTransform(), PrimitiveType::Box, HazardLook::PadMaterial());
    cap.GetTransform().SetLocalPosition({0, ButtonTopHeight / 2, 0});
    cap.GetTransform().SetLocalScale(
        {l.button.size.x * ButtonTopShare, ButtonTopHeight, l.button.size.y * ButtonTopShare});

    GameObject& beam = Model(scene, "Beam", *beamPlace, PrimitiveType::Box, HazardLook::BeamMaterial());
    beam.SetLayer(std::string_view("Laser"));
    beam.GetTransform().SetLocalScale(l.beam.size);
    BoxCollider& kill = beam.AddComponent<BoxCollider>();
    kill.SetIsTrigger(true);
    beam.SetActive(false);
    auto postMaterial = HazardLook::MachineMaterial();
    for (float end : {-0.5f, 0.5f}) {
        GameObject& post = Model(scene, "Post", *beamPlace, PrimitiveType::Box, postMaterial);
        post.GetTransform().SetLocalPosition({end * l.beam.size.x, 0, 0});
        post.GetTransform().SetLocalScale({BeamPostSize, BeamPostSize * 1.5f, BeamPostSize});
    }

    Laser& laser = button.AddComponent<Laser>();
    laser._enabledButton = &top;
    laser._laser = &beam;
    laser._trigger = &kill;
    levels.Laser = &laser;
}

// The surface is drawn at the place; the kill volume reaches a little above it, so that a probe at
// a runner's feet falls in as the runner steps over the edge.
void AddWater(Scene& scene, const LevelLayout& layout, const LevelBuild::Places& places) {
    auto material = HazardLook::WaterMaterial();
    for (size_t i = 0; i < layout.water.size() && i < places.water.size(); ++i) {
        Transform* place = places.water[i].Get();
        if (!place) continue;
        const LevelLayout::Water& w = layout.water[i];
        GameObject& go = place->GetGameObject();
        BoxCollider& volume = go.AddComponent<BoxCollider>();
        volume.SetIsTrigger(true);
        volume.SetSize({w.area.size.x, WaterDepth + WaterLip, w.area.size.y});
        volume.SetCenter({0, (WaterLip - WaterDepth) / 2, 0});
        go.AddComponent<Sea>();
        // Cut out of the nav mesh, unless the layout leaves a way in across it.
        if (!w.wayIn) go.AddComponent<NavMeshStatic>(NavArea::Blocking);
        GameObject& surface = Model(scene, "Surface", *place, PrimitiveType::Plane, material);
        surface.GetTransform().SetLocalPosition({0, SurfaceLift, 0});
        // The plane is 10 m a side.
        surface.GetTransform().SetLocalScale({w.area.size.x / 10, 1, w.area.size.y / 10});
    }
}

// A pad on the floor and, at its own place, the machine it fires: a base cut out of the nav mesh,
// and a fist on a spring that punches along the layout's heading.
void AddPunchPads(Scene& scene, const LevelLayout& layout, const LevelBuild::Places& places,
                  LevelManager& levels, HazardsBuild& out) {
    Transform* group =
        places.punchPads.empty() || !places.punchPads[0] ? nullptr : places.punchPads[0]->Parent();
    if (!group) return;
    // Beside the pads' places; the bases stand in the bots' way like walls.
    Transform& machines = scene.CreateGameObject("Punchers", group).GetTransform();
    machines.GetGameObject().AddComponent<NavMeshStatic>(NavArea::Blocking);
    auto padMaterial = HazardLook::PadMaterial();
    auto machineMaterial = HazardLook::MachineMaterial();
    auto fistMaterial = HazardLook::FistMaterial();
    auto springMaterial = HazardLook::SpringMaterial();
    for (size_t i = 0; i < layout.punchPads.size() && i < places.punchPads.size(); ++i) {
        Transform* place = places.punchPads[i].Get();
        if (!place) continue;
        const LevelLayout::PunchPad& p = layout.punchPads[i];

        // The pad moves in world y between raised and pressed; its area and look stay on the floor.
        GameObject& pad = place->GetGameObject();
        const float floorY = p.pad.position.y;
        place->SetPosition({p.pad.position.x, PunchButton::RaisedY, p.pad.position.z});
        BoxCollider& area = pad.AddComponent<BoxCollider>();
        area.SetIsTrigger(true);
        area.SetSize({p.pad.size.x, PadAreaHeight, p.pad.size.y});
        area.SetCenter({0, floorY - PunchButton::RaisedY + PadAreaHeight / 2, 0});
        GameObject& look = Model(scene, "Look", *place, PrimitiveType::Box, padMaterial);
        look.GetTransform().SetLocalPosition({0, floorY - PunchButton::RaisedY + PadHeight / 2, 0});
        look.GetTransform().SetLocalScale({p.pad.size.x * PadShare, PadHeight, p.pad.size.y * PadShare});
        PunchButton& button = pad.AddComponent<PunchButton>();

        // The fist punches along the machine's -x: the machine is turned a quarter past the heading.
        GameObject& machine = scene.CreateGameObject(Numbered("Puncher", i), &machines);
        machine.GetTransform().SetPosition(p.puncherPosition);
        machine.GetTransform().SetRotation(Quaternion::Euler(0, p.puncherHeading + 90, 0));
        GameObject& base = Model(scene, "Base", machine.GetTransform(), PrimitiveType::Box, machineMaterial);
        base.GetTransform().SetLocalPosition({BaseSize.x / 2, BaseSize.y / 2, 0});
        base.GetTransform().SetLocalScale(BaseSize);
        base.AddComponent<BoxCollider>();
        GameObject& arm = scene.CreateGameObject("Arm", &machine.GetTransform());
        arm.GetTransform().SetLocalPosition({0, FistHeight, 0});
        GameObject& spring = Model(scene, "Spring", arm.GetTransform(), PrimitiveType::Box, springMaterial);
        spring.GetComponent<MeshFilter>()->SetMesh(
            HazardLook::SpringMesh(p.reach, SpringRadius, SpringTurns));
        spring.GetTransform().SetLocalScale({FistRest / p.reach, 1, 1});
        GameObject& fist = Model(scene, "Fist", arm.GetTransform(), PrimitiveType::Box, fistMaterial);
        fist.GetTransform().SetLocalPosition({-FistRest - FistSize.x / 2, 0, 0});
        fist.GetTransform().SetLocalScale(FistSize);
        fist.AddComponent<BoxCollider>();
        fist.AddComponent<Rigidbody>().SetIsKinematic(true);
        Puncher& puncher = fist.AddComponent<Puncher>();
        puncher._spring = &spring;
        puncher._speed = p.duration;
        puncher._maxLeftPoint = p.reach + FistSize.x / 2;
        button._puncher = &puncher;
        levels.AddPart(button);
        out.punchPads.emplace_back(&button);
    }
}

} // namespace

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
    PhysicsWorld& physics = PhysicsWorld::Of(scene);
    for (const auto& ref : levels.Glasses)
        if (Glass* glass = ref.Get())
            if (GameObject* shards = glass->ShardGroup()) physics.Prepare(*shards);
    if (Laser* laser = levels.Laser.Get())
        if (GameObject* beam = laser->_laser.Get()) physics.Prepare(*beam);
    return out;
}

} // namespace HazardsBuilder
