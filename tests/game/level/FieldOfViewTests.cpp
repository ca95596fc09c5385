/*
 * Tests the field of view that casts a fan of rays, cuts it at walls and turns the result into a
 * drawn surface and a trigger collider. The View helper sets up the component on a switched-off
 * object, and enabling the object builds the mesh. The tests then read the mesh, the ray count and
 * the view points, or step the world to see which probes the collider touches. They cover open
 * ground, a wall's corner, switching the view off and on, the materials, and turning angles into
 * directions.
 */
#include "host/core/Layers.h"
#include "host/core/Transform.h"
#include "host/physics/BoxCollider.h"
#include "host/physics/MeshCollider.h"
#include "host/physics/Rigidbody.h"
#include "host/physics/SphereCollider.h"
#include "host/render/MeshRenderer.h"
#include "host/testing/World.h"
#include "level/FieldOfView.h"
#include "level/LevelManager.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float ViewHeight = 0.5f;

// A view at (0, 0.5, 0) looking along +z, its surface on a child in the same space; not enabled
// until Enable, so each test sets its values first.
struct View {
    // Members are initialised in this order: the objects are created in world, the surface and
    // outline need object as their parent, and fov is added to object last.
    host::testing::World& world;
    host::GameObject& object = world.Create("CameraView");
    host::GameObject& surface = world.Create("View", &object.GetTransform());
    host::GameObject& outline = world.Create("Outline", &object.GetTransform());
    FieldOfView& fov;

    explicit View(host::testing::World& w, float angle = 90, float resolution = 0.1f)
        : world(w), fov(AddOff(object)) {
        object.GetTransform().SetPosition({0, ViewHeight, 0});
        surface.SetLayer("FOV");
        fov.viewRadius = 10;
        fov.viewAngle = angle;
        fov.meshResolution = resolution;
        fov.obstacleMask = host::Layers::GetMask({"Wall"});
        fov.edgeDstThreshold = 1;
        fov.viewMeshFilter = surface.AddComponent<host::MeshFilter>();
        fov.outlineMeshFilter = outline.AddComponent<host::MeshFilter>();
    }
    // Switches the object off before adding the component, so that it is not enabled with default
    // values.
    static FieldOfView& AddOff(host::GameObject& go) {
        go.SetActive(false);
        return go.AddComponent<FieldOfView>();
    }
    void Enable() { object.SetActive(true); }
};

void Wall(host::testing::World& w, host::Vector3 centre, host::Vector3 size) {
    host::GameObject& wall = w.Create("Wall");
    wall.SetLayer("Wall");
    wall.GetTransform().SetPosition(centre);
    wall.AddComponent<host::BoxCollider>().SetSize(size);
}

// Counts the trigger callbacks on its own object, so a test can tell a new contact from one that
// lasts or has ended.
struct Probe : host::Component {
    int enters = 0, stays = 0, exits = 0;
    void OnTriggerEnter(host::Collider&) override { ++enters; }
    void OnTriggerStay(host::Collider&) override { ++stays; }
    void OnTriggerExit(host::Collider&) override { ++exits; }
};

Probe& Runner(host::testing::World& w, host::Vector3 at) {
    host::GameObject& runner = w.Create("Runner");
    runner.SetLayer("ViewProbe"); // a view surface meets the view probes alone
    runner.GetTransform().SetPosition(at);
    // Kinematic, so the runner stays where it is put and does not fall out of the view.
    runner.AddComponent<host::Rigidbody>().SetIsKinematic(true);
    runner.AddComponent<host::SphereCollider>().SetIsTrigger(true);
    return runner.AddComponent<Probe>();
}

} // namespace

TEST(FieldOfView, StepsRaysAndTheFanInTheOpen) {
    struct Case {
        const char* name;
        float angle, resolution;
        size_t vertices, triangles;
        int rays;
        bool error;
    };
    // The steps are the angle times the resolution, rounded: 90 * 0.1 = 9, while 4.5 goes to 4.
    // There is one more ray than steps, and the origin adds one more vertex, so 9 steps give 10
    // rays, 11 vertices and 9 triangles. Rounding 4 * 0.1 = 0.4 gives no step, which is raised to
    // one and logged as an error.
    const Case cases[] = {
        {"90 degrees at 0.1: 9 steps of 10 degrees", 90, 0.1f, 11, 9, 10, false},
        {"45 degrees at 0.1: 4.5 goes to the even 4", 45, 0.1f, 6, 4, 5, false},
        {"under one step is raised to one", 4, 0.1f, 3, 1, 2, true},
        {"no step at all is raised to one", 30, 0, 3, 1, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host::testing::World w;
        View v(w, c.angle, c.resolution);
        v.Enable();
        const host::Mesh& mesh = *v.fov.viewMesh;
        EXPECT_EQ(mesh.Name(), "View Mesh");
        EXPECT_EQ(mesh.VertexCount(), c.vertices);
        EXPECT_EQ(mesh.TriangleCount(), c.triangles);
        EXPECT_EQ(v.fov.RayCount(), c.rays);
        EXPECT_EQ(w.Logs().Count(host::LogLevel::Error), c.error ? 1 : 0);
        // Vertices are in the view's own space, so the fan's tip is zero although the object
        // stands 0.5 m up.
        EXPECT_EQ(mesh.Vertices()[0], host::Vector3::zero());
        for (size_t i = 1; i < mesh.VertexCount(); ++i) {
            const host::Vector3 p = mesh.Vertices()[i];
            EXPECT_NEAR(p.Magnitude(), 10, 1e-3f);
            EXPECT_NEAR(p.y, 0, 1e-4f) << "flat at the view's height";
        }
        // The fan's ends lie at half the opening on either side of the heading.
        const float half = c.angle / 2 * host::Mathf::Deg2Rad;
        EXPECT_NEAR(mesh.Vertices()[1].x, -10 * std::sin(half), 1e-3f);
        EXPECT_NEAR(mesh.Vertices().back().x, 10 * std::sin(half), 1e-3f);
    }
}

TEST(FieldOfView, AWallCutsTheViewAndItsCornerIsFoundByBisection) {
    // The wall's near face runs along z = 4.9 from x = 2 to x = 6: the rays at 25, 35 and 45 degrees
    // hit it, the one at 15 degrees passes its far corner (2, 5.1), at atan(2 / 5.1) = 21.4 degrees.
    const float corner = std::atan2(2.0f, 5.1f);
    // Without iterations the fan keeps its ten plain rays. With six, each halving costs one more
    // ray, and the last pair around the corner is added as two points, which makes 16 rays and 12
    // points.
    for (int iterations : {0, 6}) {
        SCOPED_TRACE(iterations);
        host::testing::World w;
        Wall(w, {4, 1, 5}, {4, 2, 0.2f});
        View v(w);
        v.fov.edgeResolveIterations = iterations;
        v.Enable();
        const auto& points = v.fov.ViewPoints();
        EXPECT_EQ(v.fov.RayCount(), 10 + iterations);
        ASSERT_EQ(points.size(), iterations == 0 ? 10u : 12u);
        EXPECT_NEAR(points.back().z, 4.9f, 1e-3f) << "the 45 degree ray stops at the wall";
        EXPECT_NEAR(points.back().x, 4.9f, 1e-3f);
        if (iterations == 0) continue;
        // Rays run from -45 degrees in steps of 10, so index 6 is the 15 degree ray and the two
        // corner points follow it at 7 and 8, ahead of the 25 degree ray.
        const host::Vector3 open = points[7], onWall = points[8];
        // Six halvings shrink the 10 degree gap to about 0.16 degrees, or 0.003 radians, which is
        // inside the tolerance.
        EXPECT_NEAR(std::atan2(open.x, open.z), corner, 0.005f);
        EXPECT_NEAR((open - host::Vector3{0, ViewHeight, 0}).Magnitude(), 10, 1e-3f);
        EXPECT_NEAR(onWall.x, 2, 0.05f) << "on the wall's end, just inside its corner";
        EXPECT_NEAR(onWall.z, 5, 0.11f);
    }
}

TEST(FieldOfView, ProbesInTheViewTouchItsColliderAndNotBehindTheWall) {
    host::testing::World w;
    Wall(w, {4, 1, 5}, {4, 2, 0.2f});
    // The first runner is about 31 degrees off the heading and in the open. The second is within
    // angle and radius, at about 27 degrees and 8.9 m, but has the wall in front of it. The third
    // stands behind the view.
    Probe& open = Runner(w, {-3, ViewHeight, 5});
    Probe& hidden = Runner(w, {4, ViewHeight, 8});
    Probe& outside = Runner(w, {0, ViewHeight, -3});
    View v(w);
    v.fov.edgeResolveIterations = 4;
    v.Enable();
    auto* collider = v.surface.GetComponent<host::MeshCollider>();
    ASSERT_NE(collider, nullptr);
    EXPECT_EQ(collider->SharedMesh(), v.fov.viewMesh);
    EXPECT_EQ(LevelManager::Instance()->ActiveFovMeshCollider.Get(), collider);
    w.Step(3);
    EXPECT_EQ(open.enters, 1);
    EXPECT_GT(open.stays, 0);
    EXPECT_EQ(hidden.enters + outside.enters, 0);

    // Disabling takes the collider off the surface. The probe gets no exit callback for it, so
    // code that pairs enters with exits must handle a view that is switched off.
    v.fov.SetEnabled(false);
    w.Step();
    EXPECT_EQ(v.surface.GetComponent<host::MeshCollider>(), nullptr);
    const int stays = open.stays;
    w.Step(3);
    EXPECT_EQ(open.stays, stays);
    EXPECT_EQ(open.exits, 0) << "a view switched off leaves its probes silently";

    v.fov.SetEnabled(true);
    w.Step(2);
    EXPECT_EQ(open.enters, 2) << "each enabling makes a new view";
    // The level manager has to point to the collider made by this enabling, since the earlier one
    // was removed.
    ASSERT_NE(v.surface.GetComponent<host::MeshCollider>(), nullptr);
    EXPECT_EQ(LevelManager::Instance()->ActiveFovMeshCollider.Get(),
              v.surface.GetComponent<host::MeshCollider>());
}

TEST(FieldOfView, TheSurfaceIsDrawnTranslucentWithAnOutline) {
    host::testing::World w;
    View v(w);
    v.Enable();
    auto* fan = v.surface.GetComponent<host::MeshRenderer>();
    ASSERT_NE(fan, nullptr);
    EXPECT_EQ(fan->GetMesh(), v.fov.viewMesh.get());
    EXPECT_TRUE(fan->GetMaterial()->IsTransparent());
    EXPECT_LT(fan->GetMaterial()->GetColor().a, 1.0f);
    auto* line = v.outline.GetComponent<host::MeshRenderer>();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetMaterial()->Kind(), host::MaterialKind::Unlit);
    // Eleven fan vertices make eleven border pieces (two edges to the origin and nine along the arc).
    EXPECT_EQ(v.fov.outlineMesh->TriangleCount(), 22u);
    for (const host::Vector3& p : v.fov.outlineMesh->Vertices())
        EXPECT_GT(p.y, 0) << "drawn over the fan";
}

TEST(FieldOfView, DirectionsFromAngles) {
    host::testing::World w;
    View v(w);
    v.object.GetTransform().SetRotation(host::Quaternion::Euler({0, 90, 0}));
    struct Case {
        float angle;
        bool global;
        host::Vector3 dir;
    };
    // Angles run from +z towards +x. A local angle is added to the object's heading of 90 degrees,
    // so local 0 points along +x and local 90 becomes 180, which is -z. A global angle ignores the
    // heading.
    const Case cases[] = {
        {0, true, {0, 0, 1}}, {90, true, {1, 0, 0}}, {0, false, {1, 0, 0}}, {90, false, {0, 0, -1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.angle) + (c.global ? " global" : " local"));
        // The view is never enabled here: the direction depends on the angle and the transform,
        // not on a built mesh.
        const host::Vector3 d = v.fov.DirFromAngle(c.angle, c.global);
        EXPECT_NEAR(d.x, c.dir.x, 1e-5f);
        EXPECT_NEAR(d.y, 0, 1e-5f);
        EXPECT_NEAR(d.z, c.dir.z, 1e-5f);
    }
}
