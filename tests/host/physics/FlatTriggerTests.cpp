// A view surface lies flat at one height: the physics world tests a probe against it exactly in its
// plane instead of Bullet's mesh narrowphase. These pin its reports, and check them against the
// general path (the same fan with one stray triangle off the plane, far away, which Bullet tests).

#include "host/core/Component.h"
#include "host/core/GameObject.h"
#include "host/physics/CapsuleCollider.h"
#include "host/physics/Collider.h"
#include "host/physics/MeshCollider.h"
#include "host/physics/PhysicsWorld.h"
#include "host/physics/Rigidbody.h"
#include "host/physics/SphereCollider.h"
#include "host/render/Mesh.h"
#include "host/testing/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace host;
using host::testing::World;

namespace {

using Calls = std::vector<std::string>;

class Recorder : public Component {
public:
    explicit Recorder(Calls* c) : calls(c) {}
    Calls* calls;
    void Add(const char* kind) {
        calls->push_back(std::string(kind) + "@" + std::to_string(PhysicsWorld::Of(GetScene()).StepCount()));
    }
    void OnTriggerEnter(Collider&) override { Add("Enter"); }
    void OnTriggerStay(Collider&) override { Add("Stay"); }
    void OnTriggerExit(Collider&) override { Add("Exit"); }
};

World::Options OneStepFrames() {
    World::Options o;
    o.frameTime = 0.02f;
    return o;
}

// A fan as a camera's view is built: the apex at the origin, 90 degrees open towards +z, 10 m
// long, in the plane y = 0. `stray` adds a triangle 1 m above the plane, 40 m away.
std::shared_ptr<Mesh> Fan(bool stray) {
    auto mesh = Mesh::Create("View Mesh");
    std::vector<Vector3> v{Vector3::zero()};
    constexpr int Steps = 8;
    for (int i = 0; i <= Steps; ++i) {
        const float a = (-45.0f + 90.0f * static_cast<float>(i) / Steps) * Mathf::Deg2Rad;
        v.push_back(Vector3(std::sin(a), 0, std::cos(a)) * 10.0f);
    }
    std::vector<int> t;
    for (int i = 0; i < Steps; ++i)
        t.insert(t.end(), {0, i + 1, i + 2});
    if (stray) {
        const int n = static_cast<int>(v.size());
        v.insert(v.end(), {{40, 1, 40}, {41, 1, 40}, {40, 1, 41}});
        t.insert(t.end(), {n, n + 1, n + 2});
    }
    mesh->SetVertices(v);
    mesh->SetTriangles(t);
    return mesh;
}

struct Case {
    const char* name;
    float radius, height, centreY; // the probe's shape; a sphere when height is 0
    std::vector<Vector3> path;     // the probe's place at each step, on the plane (x, 0, z)
    Calls expected;
};

Calls Play(const Case& c, bool stray) {
    World w(OneStepFrames());
    Calls calls;
    GameObject& view = w.Create("View");
    view.GetTransform().SetPosition({0, 0.5f, 0}); // at the height the arena's views lie
    auto& mesh = view.AddComponent<MeshCollider>();
    mesh.SetIsTrigger(true);
    mesh.SetSharedMesh(Fan(stray));
    GameObject& probe = w.Create("Probe");
    probe.AddComponent<Rigidbody>().SetIsKinematic(true);
    if (c.height > 0) {
        auto& capsule = probe.AddComponent<CapsuleCollider>();
        capsule.SetRadius(c.radius);
        capsule.SetHeight(c.height);
        capsule.SetCenter({0, c.centreY, 0});
        capsule.SetIsTrigger(true);
    } else {
        auto& sphere = probe.AddComponent<SphereCollider>();
        sphere.SetRadius(c.radius);
        sphere.SetCenter({0, c.centreY, 0});
        sphere.SetIsTrigger(true);
    }
    probe.AddComponent<Recorder>(&calls);
    for (const Vector3& at : c.path) {
        probe.GetTransform().SetPosition(at);
        w.Step(1);
    }
    return calls;
}

std::vector<Vector3> Line(Vector3 from, Vector3 to, int steps) {
    std::vector<Vector3> out;
    for (int i = 0; i <= steps; ++i)
        out.push_back(Vector3::Lerp(from, to, static_cast<float>(i) / static_cast<float>(steps)));
    return out;
}

TEST(FlatTrigger, ProbesEnterStayAndLeaveAsBulletWouldSay) {
    // The runner's probe: an upright capsule 2 m tall from its feet, radius 0.3, crossing the
    // plane in its straight part; a ball whose cut in the plane is smaller than itself.
    const Case cases[] = {
        {"entering across the arc",
         0.3f,
         2,
         1,
         Line({0, 0, 12}, {0, 0, 8}, 8),
         // In when its side reaches the arc's corner at 10 m: at step 5, the centre on it.
         {"Enter@5", "Stay@6", "Stay@7", "Stay@8", "Stay@9"}},
        {"staying", 0.3f, 2, 1, Line({1, 0, 5}, {1, 0, 5}, 3), {"Enter@1", "Stay@2", "Stay@3", "Stay@4"}},
        {"leaving across a side edge",
         0.3f,
         2,
         1,
         Line({0, 0, 3}, {-4, 0, 3}, 8),
         // The left edge is the line x = -z: out once 0.3 m past it, beyond x = -3.42 (step 8).
         {"Enter@1", "Stay@2", "Stay@3", "Stay@4", "Stay@5", "Stay@6", "Stay@7", "Exit@8"}},
        {"leaving across the apex",
         0.3f,
         2,
         1,
         Line({0, 0, 1}, {0, 0, -1}, 8),
         // Behind the apex it is out once 0.3 m away from it: beyond z = -0.3 (step 7).
         {"Enter@1", "Stay@2", "Stay@3", "Stay@4", "Stay@5", "Stay@6", "Exit@7"}},
        {"resting on an edge",
         0.3f,
         2,
         1,
         Line({-2, 0, 2}, {-2, 0, 2}, 3),
         {"Enter@1", "Stay@2", "Stay@3", "Stay@4"}},
        {"a ball cut small by the plane",
         0.5f,
         0,
         0.9f,
         Line({0, 0, 10.8f}, {0, 0, 10.05f}, 5),
         // 0.4 m above the plane its cut is 0.3 m round: in once within that of the arc (step 5,
         // 0.2 m away; at step 4 it is 0.35 m away, within its own radius but not its cut's).
         {"Enter@5", "Stay@6"}},
        {"a ball clear above the plane", 0.5f, 0, 1.1f, Line({0, 0, 5}, {0, 0, 5}, 2), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Play(c, false), c.expected);
        EXPECT_EQ(Play(c, true), c.expected) << "the general narrowphase";
    }
}

TEST(FlatTrigger, ATiltedProbeAndASolidPairAreLeftToTheGeneralTest) {
    // A capsule lying down is no disc in the plane; a solid body meeting a solid flat mesh needs
    // contacts. Both still report as the mesh narrowphase says.
    World w(OneStepFrames());
    Calls calls;
    GameObject& view = w.Create("View");
    auto& mesh = view.AddComponent<MeshCollider>();
    mesh.SetIsTrigger(true);
    mesh.SetSharedMesh(Fan(false));
    GameObject& probe = w.Create("Probe");
    probe.GetTransform().SetPosition({0, 0.2f, 5});
    probe.GetTransform().SetRotation(Quaternion::Euler(0, 0, 90));
    probe.AddComponent<Rigidbody>().SetIsKinematic(true);
    auto& capsule = probe.AddComponent<CapsuleCollider>();
    capsule.SetRadius(0.3f);
    capsule.SetHeight(2);
    capsule.SetIsTrigger(true);
    probe.AddComponent<Recorder>(&calls);
    w.Step(2);
    EXPECT_EQ(calls, (Calls{"Enter@1", "Stay@2"}));
    probe.GetTransform().SetPosition({0, 0.5f, 5}); // 0.5 above: clear of the plane
    w.Step(1);
    EXPECT_EQ(calls.back(), "Exit@3");
}

} // namespace
