/*
 * Turns a layout's numbers into scene objects: an arena with walls, cameras and a screen (Build),
 * or a straight road of lanes (BuildLane). Both hang their objects under one root that is never
 * moved here, and return handles to the parts that later code works with. What the layout merely
 * places, such as coins and obstacles, becomes a marker, kept in the order the layout gives it, so
 * that lists can be matched by index. Build calls the helpers of the unnamed namespace one after
 * another, while BuildLane cuts its road into strips whose meshes come from a cache shared between
 * calls.
 */
#include "scene/LevelBuilder.h"

#include "host/core/Scene.h"
#include "host/navigation/NavMeshStatic.h"
#include "host/physics/BoxCollider.h"
#include "host/render/Camera.h"
#include "host/render/Light.h"
#include "host/render/Material.h"
#include "host/render/Mesh.h"
#include "host/render/MeshFilter.h"
#include "host/render/MeshRenderer.h"
#include "host/render/PrimitiveMesh.h"
#include "host/render/Texture.h"
#include "scene/Shapes.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>

using namespace host;

namespace {

// The shapes of the models, in metres. They are the look of a camera and a screen, not level
// design: where things stand and what they see is all in the layout.
constexpr Vector3 CameraBodySize{0.7f, 0.5f, 1.0f};
constexpr float CameraLensDiameter = 0.36f, CameraLensLength = 0.25f;
constexpr float CameraPoleDiameter = 0.14f;
constexpr float ScreenBorder = 0.04f;     // of the screen's height, on every side
constexpr float ScreenFrameDepth = 0.35f; // behind the picture
// Without this gap the picture and the frame's front would lie in one plane and flicker through
// each other.
constexpr float ScreenFrameGap = 0.02f;   // between the picture and the frame's face

// A box that stands in the level: its collider is the unit box scaled to the layout's size, so the
// collider, the drawn box and the nav mesh's cut-out are the same shape.
BoxCollider& SolidBox(Scene& scene, Transform& parent, const LevelLayout::Box& box,
                      std::shared_ptr<Material> material) {
    GameObject& o = Shapes::Model(scene, box.name, &parent, PrimitiveType::Box, std::move(material));
    o.SetLayer(std::string_view("Wall"));
    // The group above the box is not moved, so the layout's centre can be used as a local position
    // unchanged.
    o.GetTransform().SetLocalPosition(box.center);
    o.GetTransform().SetLocalRotation(Quaternion::Euler(0, box.rotationY, 0));
    o.GetTransform().SetLocalScale(box.size);
    return o.AddComponent<BoxCollider>();
}

// Position and heading go on the rig, height and pitch on its children. The pole and the view
// therefore turn with the heading but stay upright, while the body, lens and camera tilt together
// about the eye point.
LevelBuild::CameraRig BuildRig(Scene& scene, Transform& parent, const LevelLayout::Camera& c,
                               const std::shared_ptr<Material>& bodyMaterial) {
    const std::string n = std::to_string(c.index);
    GameObject& rig = scene.CreateGameObject("Camera Rig " + n, &parent);
    rig.SetActive(false); // the camera manager switches one rig on at a time
    Transform& r = rig.GetTransform();
    r.SetLocalPosition(c.position);
    r.SetLocalRotation(Quaternion::Euler(0, c.heading, 0));

    const Quaternion pitch = Quaternion::Euler(c.pitch, 0, 0);
    const Vector3 eye{0, c.height, 0};

    // The lens ends where the camera sees from and the body sits behind it, so the camera never
    // looks through its own model. Both are siblings of the camera: they stay while the camera's
    // own object is off after a shot, and go with the rig.
    GameObject& body = Shapes::Model(scene, "Camera Body", &r, PrimitiveType::Box, bodyMaterial);
    // The offset is turned by the pitch before the eye is added, so the body slides back along the
    // line of sight. Its centre is 0.25 + 0.5 = 0.75 m behind the eye, and it fills the stretch
    // from 0.25 m to 1.25 m back, just where the lens ends.
    body.GetTransform().SetLocalPosition(eye +
                                         pitch * Vector3{0, 0, -CameraLensLength - CameraBodySize.z * 0.5f});
    body.GetTransform().SetLocalRotation(pitch);
    body.GetTransform().SetLocalScale(CameraBodySize);
    GameObject& lens = Shapes::Model(scene, "Lens", &r, PrimitiveType::Cylinder, bodyMaterial);
    lens.GetTransform().SetLocalPosition(eye + pitch * Vector3{0, 0, -CameraLensLength * 0.5f});
    // The quarter turn acts first and lays the cylinder's long y axis along z; the pitch then
    // tilts it with the body. Swapping the two factors would give the same result only because
    // both turn about x.
    lens.GetTransform().SetLocalRotation(pitch * Quaternion::Euler(90, 0, 0));
    // The y scale is half the wanted length, which suits a cylinder mesh two units tall; the pole
    // below is scaled in the same way.
    lens.GetTransform().SetLocalScale({CameraLensDiameter, CameraLensLength * 0.5f, CameraLensDiameter});
    GameObject& pole = Shapes::Model(scene, "Pole", &r, PrimitiveType::Cylinder, bodyMaterial);
    // The pole runs from the rig's ground level to the underside of a level body. For a camera
    // height of 3 m that is 3 - 0.25 = 2.75 m, centred at 1.375 m.
    const float poleHeight = c.height - CameraBodySize.y * 0.5f;
    pole.GetTransform().SetLocalPosition({0, poleHeight * 0.5f, -CameraLensLength - CameraBodySize.z * 0.5f});
    pole.GetTransform().SetLocalScale({CameraPoleDiameter, poleHeight * 0.5f, CameraPoleDiameter});

    GameObject& cameraObject = scene.CreateGameObject("Camera " + n, &r);
    cameraObject.GetTransform().SetLocalPosition(eye);
    cameraObject.GetTransform().SetLocalRotation(pitch);
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.SetFieldOfView(c.fieldOfView);
    camera.SetClipPlanes(c.nearClip, c.farClip);
    // Drawn before the main camera: the screen then shows this frame's picture, not the last one.
    camera.SetDepth(-1);

    // The view object gets a place and a layer but no mesh or collider here. It is a child of the
    // rig, not of the camera, so it keeps out of the pitch and does not go off with the camera's
    // own object.
    GameObject& view = scene.CreateGameObject("View " + n, &r);
    view.SetLayer(std::string_view("FOV"));
    view.GetTransform().SetLocalPosition({0, c.viewHeight, 0});

    LevelBuild::CameraRig out;
    out.rig = rig;
    out.camera = camera;
    out.view = view;
    out.values = c;
    return out;
}

// The screen's picture and its frame. The picture faces the screen's -z, the frame stands behind.
void BuildScreen(Scene& scene, Transform& parent, const LevelLayout& layout, LevelBuild& out) {
    const LevelLayout::Screen& s = layout.screen;
    GameObject& screen = scene.CreateGameObject("Screen", &parent);
    screen.GetTransform().SetLocalPosition(s.position);
    screen.GetTransform().SetLocalRotation(Quaternion::Euler(s.rotation));

    // Switched off, the picture is the frame's colour; a live camera's texture replaces it. Only the
    // glow shows the picture, so it reads the same in sun and shade, as a lit display does.
    auto off = Texture2D::Create(1, 1, "Screen Off");
    // One texel is enough for a plain colour, whatever the size of the picture it is stretched
    // over.
    off->Fill(Color32::From(layout.colors.screenFrame));
    off->Apply();
    out.screenMaterial = Material::Create("Screen", MaterialKind::Lit, Color::black());
    out.screenMaterial->SetEmissionColor(Color::white());
    out.screenMaterial->SetMainTexture(off);
    // The same texture goes into both slots, but with a black base colour only the emission slot
    // shows. Code that swaps in a live picture must therefore set "_EmissionMap", not just the
    // main texture.
    out.screenMaterial->SetTexture("_EmissionMap", off);

    GameObject& picture =
        Shapes::Model(scene, "Picture", &screen.GetTransform(), PrimitiveType::Quad, out.screenMaterial);
    picture.GetTransform().SetLocalScale({s.size.x, s.size.y, 1});
    out.screen = picture.GetComponent<MeshRenderer>();

    // The border is taken from the height alone, so it is equally wide on all four sides. A
    // picture 4 m by 2 m gets 0.08 m, and so a frame of 4.16 m by 2.16 m.
    const float border = s.size.y * ScreenBorder;
    GameObject& frame =
        Shapes::Model(scene, "Frame", &screen.GetTransform(), PrimitiveType::Box,
                      Material::Create("Screen Frame", MaterialKind::Lit, layout.colors.screenFrame));
    // The frame is centred at 0.175 + 0.02 = 0.195 m, so it reaches from 0.02 m to 0.37 m behind
    // the picture.
    frame.GetTransform().SetLocalPosition({0, 0, ScreenFrameDepth * 0.5f + ScreenFrameGap});
    frame.GetTransform().SetLocalScale({s.size.x + 2 * border, s.size.y + 2 * border, ScreenFrameDepth});
    out.screenFrame = &frame.GetTransform();
}

// Adds the markers to the lists in `out`, which must come in empty for index i to mean the
// layout's entry i. Only positions and, for some kinds, the turn about y are carried over; sizes
// and other values must still be read from the layout.
void BuildPlaces(Scene& scene, Transform& parent, const LevelLayout& layout, LevelBuild::Places& out) {
    Transform& places = scene.CreateGameObject("Places", &parent).GetTransform();
    auto group = [&](const char* name) -> Transform& {
        return scene.CreateGameObject(name, &places).GetTransform();
    };
    auto numbered = [](const char* what, size_t i) { return std::string(what) + " " + std::to_string(i); };

    Transform& obstacles = group("Obstacles");
    for (size_t i = 0; i < layout.obstacles.size(); ++i) {
        const auto& o = layout.obstacles[i];
        out.obstacles.push_back(
            Shapes::Marker(scene, numbered("Obstacle", i), obstacles, o.position, o.rotationY)
                .GetTransform());
    }
    Transform& glasses = group("Glasses");
    for (const auto& g : layout.glasses)
        out.glasses.push_back(Shapes::Marker(scene, g.name, glasses, g.center, g.rotationY).GetTransform());
    // The laser is optional. Without one there is no "Laser" group, and laserButton and laserBeam
    // are left as they were, so users have to check them first.
    if (layout.laser) {
        Transform& laser = group("Laser");
        out.laserButton =
            Shapes::Marker(scene, "Button", laser, layout.laser->button.position).GetTransform();
        const auto& beam = layout.laser->beam;
        out.laserBeam = Shapes::Marker(scene, beam.name, laser, beam.center, beam.rotationY).GetTransform();
    }
    Transform& water = group("Water");
    for (size_t i = 0; i < layout.water.size(); ++i)
        out.water.push_back(
            Shapes::Marker(scene, numbered("Water", i), water, layout.water[i].area.position).GetTransform());
    Transform& pads = group("Punch Pads");
    for (size_t i = 0; i < layout.punchPads.size(); ++i)
        out.punchPads.push_back(
            Shapes::Marker(scene, numbered("Punch Pad", i), pads, layout.punchPads[i].pad.position)
                .GetTransform());
    Transform& coins = group("Coins");
    for (size_t i = 0; i < layout.coins.size(); ++i)
        out.coins.push_back(
            Shapes::Marker(scene, numbered("Coin", i), coins, layout.coins[i]).GetTransform());
    Transform& hunters = group("Hunter Starts");
    for (size_t i = 0; i < layout.hunterStartPositions.size(); ++i)
        out.hunterStarts.push_back(
            Shapes::Marker(scene, numbered("Hunter Start", i), hunters, layout.hunterStartPositions[i])
                .GetTransform());
}

} // namespace

// Averages the start positions: (0, 0, 0) and (4, 0, 2) give (2, 0, 1). With no positions the
// untouched sum is returned, which avoids dividing by zero.
Vector3 LevelBuilder::StartAreaCenter(const LevelLayout& layout) {
    Vector3 sum;
    for (Vector3 p : layout.startPositions)
        sum += p;
    return layout.startPositions.empty() ? sum
                                         : sum * (1.0f / static_cast<float>(layout.startPositions.size()));
}

// A unit box cut into `pieces` along z: the curved world bends a surface only at its vertices, so
// a long strip of road must have them every few metres to lie on the curve beside its neighbours.
std::shared_ptr<Mesh> StripMesh(int pieces) {
    // One mesh is kept for each piece count until the program ends, and strips with equal counts
    // share it. Changing a returned mesh would change all of them, so their sizes are set through
    // the transform's scale instead.
    static std::map<int, std::shared_ptr<Mesh>> made;
    std::shared_ptr<Mesh>& mesh = made[pieces];
    if (mesh) return mesh;
    mesh = Mesh::Create("Strip " + std::to_string(pieces));
    std::vector<Vector3> v, n;
    std::vector<int> t;
    // Each face gets four vertices of its own rather than sharing corners, so its normal stays
    // flat and the edges look sharp. The corners must be given in order around the face, since the
    // triangles fan out from the first one.
    auto quad = [&](Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 normal) {
        const int i = static_cast<int>(v.size());
        for (Vector3 p : {a, b, c, d}) {
            v.push_back(p);
            n.push_back(normal);
        }
        // Wound both ways: the strip is drawn from either side.
        t.insert(t.end(), {i, i + 1, i + 2, i, i + 2, i + 3, i, i + 2, i + 1, i, i + 3, i + 2});
    };
    for (int k = 0; k < pieces; ++k) {
        // With 4 pieces the first runs from -0.5 to -0.25. The end of one piece and the start of
        // the next come from the same expression, so they match exactly and no crack opens between
        // them.
        const float a = -0.5f + static_cast<float>(k) / static_cast<float>(pieces);
        const float b = -0.5f + static_cast<float>(k + 1) / static_cast<float>(pieces);
        // Each piece has a top and two sides, and the ends are closed once after the loop; no
        // underside is made. Four pieces thus come to 14 faces, 56 vertices and 168 indices.
        quad({-0.5f, 0.5f, a}, {-0.5f, 0.5f, b}, {0.5f, 0.5f, b}, {0.5f, 0.5f, a}, Vector3::up());
        quad({-0.5f, -0.5f, a}, {-0.5f, -0.5f, b}, {-0.5f, 0.5f, b}, {-0.5f, 0.5f, a}, {-1, 0, 0});
        quad({0.5f, -0.5f, a}, {0.5f, 0.5f, a}, {0.5f, 0.5f, b}, {0.5f, -0.5f, b}, {1, 0, 0});
    }
    quad({-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f},
         Vector3::forward());
    quad({-0.5f, -0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0, 0, -1});
    mesh->SetVertices(std::move(v));
    mesh->SetTriangles(std::move(t));
    mesh->SetNormals(std::move(n));
    return mesh;
}

LaneBuild LevelBuilder::BuildLane(Scene& scene, const LaneLayout& layout) {
    constexpr float LineWidth = 0.08f, KerbWidth = 0.35f, KerbHeight = 0.12f;
    constexpr float GapInset = 0.25f; // a brush past a hole's edge is no fall
    LaneBuild out;
    GameObject& root = scene.CreateGameObject("Lane");
    out.root = root;
    Transform& lane = root.GetTransform();
    out.light = Shapes::Sun(scene, &lane);

    const LaneLayout::Road& road = layout.road;
    const float z0 = -road.behind, z1 = road.length;
    auto roadMaterial = Material::Create("Road", MaterialKind::Lit, layout.colors.road);
    Color shade = layout.colors.road * 0.9f;
    // Alpha is set after the scaling, so that darkening the colour cannot leave the road partly
    // transparent.
    shade.a = 1;
    auto roadShade = Material::Create("Road Shade", MaterialKind::Lit, shade);
    auto lineMaterial = Material::Create("Lane Line", MaterialKind::Unlit, layout.colors.laneLine);
    auto kerbMaterial = Material::Create("Kerb", MaterialKind::Lit, layout.colors.edge);
    Transform& strips = scene.CreateGameObject("Road", &lane).GetTransform();
    constexpr float PieceLength = 2.5f;
    auto box = [&](const std::string& name, Transform& parent, Vector3 center, Vector3 size,
                   const std::shared_ptr<Material>& material, bool solid) {
        GameObject& o = scene.CreateGameObject(name, &parent);
        // Rounding up keeps each piece at 2.5 m or less: a strip of 20 m gets 8 pieces, one of 21
        // m gets 9 of about 2.33 m. The lower bound of 1 guards the mesh against having no sides.
        o.AddComponent<MeshFilter>(StripMesh(std::max(1, static_cast<int>(std::ceil(size.z / PieceLength)))));
        o.AddComponent<MeshRenderer>(material);
        o.GetTransform().SetLocalPosition(center);
        o.GetTransform().SetLocalScale(size);
        // Only the lane strips ask for a collider; the lines and kerbs are there to be seen and
        // stop nothing.
        if (solid) o.AddComponent<BoxCollider>();
        return &o;
    };
    // Each lane is a strip from behind the start to the end, broken where a gap opens it.
    for (int l = 0; l < road.lanes; ++l) {
        std::vector<std::pair<float, float>> holes;
        for (const LaneLayout::Gap& g : layout.gaps)
            for (int open : g.lanes)
                if (open == l) holes.push_back({g.z, g.z + g.length});
        // The walk below moves forward only, so the holes must come in order of their start,
        // whatever order the layout lists them in.
        std::sort(holes.begin(), holes.end());
        const float x = layout.LaneX(l);
        float from = z0;
        int piece = 0;
        auto strip = [&](float a, float b) {
            // Drops slivers under a millimetre and also negative lengths, which arise when holes
            // overlap or reach past an end of the road. Returning before `piece` is counted keeps
            // the names numbered without jumps.
            if (b - a < 1e-3f) return;
            const std::string n = "Lane " + std::to_string(l) + "." + std::to_string(piece++);
            // The centre lies half the thickness down, which puts the walking surface at y = 0,
            // the height that the markers and the start use.
            box(n, strips, {x, -road.thickness * 0.5f, (a + b) * 0.5f},
                {road.laneWidth, road.thickness, b - a}, l % 2 ? roadShade : roadMaterial, true);
            // A line belongs to the strip on its +x side and is broken along with it. The first
            // lane has none, so three lanes get two lines; each rises 1 cm above the road so that
            // it is not hidden in the surface.
            if (l > 0)
                box(n + " Line", strips, {x - road.laneWidth * 0.5f, 0.005f, (a + b) * 0.5f},
                    {LineWidth, 0.01f, b - a}, lineMaterial, false);
            if (l == 0 || l == road.lanes - 1) {
                const float side = l == 0 ? -1.0f : 1.0f;
                // The kerb stands beside the lane and goes as deep as the road. With a thickness
                // of 0.5 m it is centred at -0.19 m and 0.62 m tall, so it spans -0.5 m to 0.12 m.
                box(n + " Kerb", strips,
                    {x + side * (road.laneWidth * 0.5f + KerbWidth * 0.5f),
                     KerbHeight * 0.5f - road.thickness * 0.5f, (a + b) * 0.5f},
                    {KerbWidth, road.thickness + KerbHeight, b - a}, kerbMaterial, false);
            }
        };
        for (const auto& [a, b] : holes) {
            strip(from, std::min(a, z1));
            // Taking the larger value keeps a short hole inside a longer one from moving the walk
            // back. For holes 10 to 14 and 12 to 16, the strip from 14 to 12 is dropped and the
            // road resumes at 16.
            from = std::max(from, b);
        }
        strip(from, z1);
    }

    Transform& gaps = scene.CreateGameObject("Gaps", &lane).GetTransform();
    auto trigger = [&](const std::string& name, Vector3 center, Vector3 size) {
        GameObject& o = scene.CreateGameObject(name, &gaps);
        o.SetLayer(std::string_view("Gap"));
        o.GetTransform().SetLocalPosition(center);
        BoxCollider& c = o.AddComponent<BoxCollider>();
        // The size goes on the collider and the transform keeps its scale of one, unlike the
        // road's boxes.
        c.SetSize(size);
        c.SetIsTrigger(true);
        out.gapTriggers.push_back(c);
    };
    for (size_t i = 0; i < layout.gaps.size(); ++i) {
        const LaneLayout::Gap& g = layout.gaps[i];
        // A gap across several lanes gets one trigger per lane, so a position in gapTriggers is
        // not the gap's index. Each reaches from y = -1 to 0.5. A lane 2 m wide with a gap of 4 m
        // gives 1.5 m by 3.5 m; the 0.05 m minimum keeps a gap of 0.5 m or less from ending up
        // with no length or a negative one.
        for (int l : g.lanes)
            trigger("Gap " + std::to_string(i) + "." + std::to_string(l),
                    {layout.LaneX(l), -0.25f, g.z + g.length * 0.5f},
                    {road.laneWidth - 2 * GapInset, 1.5f, std::max(0.05f, g.length - 2 * GapInset)});
    }
    // Running off the end counts like a gap, so this trigger joins the same list, as its last
    // entry. On a 100 m road it covers z from 100.25 to 110.25, and its width takes in both kerbs.
    trigger("Road End", {0, -0.25f, z1 + 5 + GapInset}, {layout.Width() + 2 * KerbWidth, 1.5f, 10});

    Transform& places = scene.CreateGameObject("Places", &lane).GetTransform();
    for (size_t i = 0; i < layout.cubes.size(); ++i) {
        const auto& c = layout.cubes[i];
        out.cubePlaces.push_back(
            Shapes::Marker(scene, "Cube " + std::to_string(i), places, {layout.LaneX(c.lane), 0, c.z})
                .GetTransform());
    }
    const std::vector<Vector3> coins = layout.CoinPlaces(0);
    for (size_t i = 0; i < coins.size(); ++i)
        out.coinPlaces.push_back(
            Shapes::Marker(scene, "Coin " + std::to_string(i), places, coins[i]).GetTransform());
    // The start is at z = 0, with the `behind` stretch of road at its back. It must be set before
    // the main camera is made, whose offset is added to it.
    out.start = {layout.LaneX(layout.character.startLane), 0, 0};

    const LaneLayout::Camera& m = layout.camera;
    out.mainCamera = Shapes::MainCamera(
        scene, &lane,
        {out.start + m.offset, m.rotation, m.fieldOfView, m.minHorizontalFieldOfView, m.nearClip, m.farClip});
    return out;
}

LevelBuild LevelBuilder::Build(Scene& scene, const LevelLayout& layout) {
    LevelBuild out;
    GameObject& root = scene.CreateGameObject("Arena");
    out.root = root;
    Transform& arena = root.GetTransform();
    out.light = Shapes::Sun(scene, &arena);

    // The floor's top is y = 0. Agents walk on it; the walls and partitions are cut out of it.
    const LevelLayout::Floor& f = layout.floor;
    GameObject& floor = Shapes::Model(scene, "Floor", &arena, PrimitiveType::Box,
                                      Material::Create("Floor", MaterialKind::Lit, layout.colors.floor));
    floor.GetTransform().SetLocalPosition({0, -f.thickness * 0.5f, 0});
    floor.GetTransform().SetLocalScale({f.width, f.thickness, f.depth});
    floor.AddComponent<BoxCollider>();
    floor.AddComponent<NavMeshStatic>(NavArea::Walkable);
    out.floor = floor;

    GameObject& walls = scene.CreateGameObject("Walls", &arena);
    // The blocking mark is put once on the group rather than on each box, so a wall has to be
    // created under this object; the partitions below follow the same pattern.
    walls.AddComponent<NavMeshStatic>(NavArea::Blocking);
    auto wallMaterial = Material::Create("Wall", MaterialKind::Lit, layout.colors.wall);
    for (const LevelLayout::Box& b : layout.walls)
        out.walls.push_back(SolidBox(scene, walls.GetTransform(), b, wallMaterial));
    GameObject& partitions = scene.CreateGameObject("Partitions", &arena);
    partitions.AddComponent<NavMeshStatic>(NavArea::Blocking);
    auto partitionMaterial = Material::Create("Partition", MaterialKind::Lit, layout.colors.partition);
    for (const LevelLayout::Box& b : layout.partitions)
        out.partitions.push_back(SolidBox(scene, partitions.GetTransform(), b, partitionMaterial));

    Transform& cameras = scene.CreateGameObject("Cameras", &arena).GetTransform();
    auto bodyMaterial = Material::Create("Camera Body", MaterialKind::Lit, layout.colors.cameraBody);
    for (const LevelLayout::Camera& c : layout.cameras) // the reader keeps them in index order
        out.cameras.push_back(BuildRig(scene, cameras, c, bodyMaterial));
    // No object here is given this material; it is only handed back for whoever draws the cameras'
    // views.
    out.viewMaterial = Material::Create("View", MaterialKind::Transparent, layout.colors.view);

    BuildScreen(scene, arena, layout, out);

    Transform& starts = scene.CreateGameObject("Start Positions", &arena).GetTransform();
    // The positions are returned both as plain values and as markers, in the same order, so entry
    // i of either list is the same start.
    out.startPositions = layout.startPositions;
    for (size_t i = 0; i < layout.startPositions.size(); ++i)
        out.startMarkers.push_back(
            Shapes::Marker(scene, "Start " + std::to_string(i), starts, layout.startPositions[i])
                .GetTransform());

    BuildPlaces(scene, arena, layout, out.places);

    // Until something follows a runner, the main camera frames the start area from its offset.
    const LevelLayout::MainCamera& m = layout.mainCamera;
    // The offset counts from the average start position, so moving the starts in the layout takes
    // the opening shot along.
    out.mainCamera = Shapes::MainCamera(scene, &arena,
                                        {StartAreaCenter(layout) + m.offset, m.rotation, m.fieldOfView,
                                         m.minHorizontalFieldOfView, m.nearClip, m.farClip});
    return out;
}
