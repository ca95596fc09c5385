/*
 * Builds small scenes in a World, steps them, and compares contact reports, poses, velocities,
 * bounds and ray hits with values worked out beforehand. In the contact tests, recorder components
 * on several objects push strings into one shared vector, so a single comparison pins who was
 * told, of what, in which order and at which step. Scene changes are made between steps, and the
 * next step or query has to show them. The ray tests cast once before a change and again after it,
 * since answers kept from the first cast must not survive. Layer names, the layer ignore table and
 * the time scale are reached through static calls rather than the World, so tests set them after
 * creating it and put altered values back.
 */
#include "host/core/Layers.h"
#include "host/core/Scene.h"
#include "host/core/Time.h"
#include "host/physics/BoxCollider.h"
#include "host/physics/CapsuleCollider.h"
#include "host/physics/Collision.h"
#include "host/physics/MeshCollider.h"
#include "host/physics/Physics.h"
#include "host/physics/PhysicsWorld.h"
#include "host/physics/Rigidbody.h"
#include "host/physics/SphereCollider.h"
#include "host/render/Mesh.h"
#include "host/testing/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace host;
using host::testing::World;

namespace {

using Calls = std::vector<std::string>;

// Writes "<own object>:<Kind>(<other object>)@<step>" for every report it receives.
class ContactRecorder : public Component {
public:
    // The vector is borrowed from the test. Several recorders usually share it, so its order is
    // the order of delivery across objects, not just within one.
    explicit ContactRecorder(Calls* c) : calls(c) {}
    Calls* calls;
    // The three fields below are written by OnCollisionEnter alone and hold the latest one
    // received; trigger reports leave them untouched.
    Vector3 lastRelativeVelocity;
    Vector3 lastNormal;
    // Stays -1 until a first collision enter arrives, which tells "no report yet" apart from a
    // report that carries no contacts.
    int lastContactCount = -1;

    // The step count is read while the report is being delivered, and the first step counts as 1.
    // A probe that overlaps the fan from the start therefore yields "Probe:Enter(Fan)@1".
    void Add(const char* kind, const GameObject& other) {
        calls->push_back(GetGameObject().Name() + ":" + kind + "(" + other.Name() + ")@" +
                         std::to_string(PhysicsWorld::Of(GetScene()).StepCount()));
    }
    // A trigger report names the object that holds the other collider itself, even when that
    // collider belongs to a body further up.
    void OnTriggerEnter(Collider& c) override { Add("Enter", c.GetGameObject()); }
    void OnTriggerStay(Collider& c) override { Add("Stay", c.GetGameObject()); }
    void OnTriggerExit(Collider& c) override { Add("Exit", c.GetGameObject()); }
    // A collision report names the other side's body instead: a floor hit by a wheel below a cart
    // records the cart. There is no override for a lasting collision, so resting contact adds
    // nothing to the list, and the tests can expect a single entry after a landing.
    void OnCollisionEnter(Collision& c) override {
        Add("CollisionEnter", c.GetGameObject());
        // Seen from the receiver: a crate falling onto a fixed floor gets a negative y here.
        lastRelativeVelocity = c.RelativeVelocity();
        lastContactCount = c.ContactCount();
        // Contact 0 is read only if there is one; with none, the normal of an earlier report
        // stays.
        if (c.ContactCount() > 0) lastNormal = c.GetContact(0).normal;
    }
    void OnCollisionExit(Collision& c) override { Add("CollisionExit", c.GetGameObject()); }
};

// One physics step a frame keeps the step numbers readable.
World::Options OneStepFrames() {
    World::Options o;
    // As long as the fixed physics step, so Step(n) runs n steps and the number after "@" can be
    // counted from the test's own Step calls.
    o.frameTime = 0.02f;
    return o;
}

// A flat fan in the object's horizontal plane, as a camera's view surface is built: the origin,
// then points on an arc, triangles (0, i + 1, i + 2).
std::shared_ptr<Mesh> FanMesh(float radius, float degrees, int steps) {
    auto mesh = Mesh::Create("View Mesh");
    // The apex is vertex 0 and the arc has steps + 1 points. With 9 steps over 90 degrees that
    // makes 11 vertices, 10 degrees apart, from -45 to +45 about +z.
    std::vector<Vector3> v{Vector3::zero()};
    for (int i = 0; i <= steps; ++i) {
        float a =
            (-degrees / 2 + degrees * static_cast<float>(i) / static_cast<float>(steps)) * Mathf::Deg2Rad;
        v.push_back(Vector3(std::sin(a), 0, std::cos(a)) * radius);
    }
    std::vector<int> t;
    // The bound keeps i + 2 a valid index: 11 vertices give i = 0 to 8, thus 9 triangles. The arc
    // runs from -x to +x, and this winding makes the front face look up. Swapping two indices
    // would flip the normals and break the casts from above.
    for (int i = 0; i + 2 < static_cast<int>(v.size()); ++i)
        t.insert(t.end(), {0, i + 1, i + 2});
    mesh->SetVertices(v);
    mesh->SetTriangles(t);
    // Needs both the vertices and the triangles in place, so it comes last; the mesh test at the
    // end expects these normals to be straight up.
    mesh->RecalculateNormals();
    return mesh;
}

// The layers these tests use; a World starts without them.
void NameTestLayers() {
    // The numbers matter as well as the names: the layer test asks for the pair 10 and 8 directly
    // after its reset.
    Layers::Define({{8, "Body"}, {9, "Sensor"}, {10, "View"}, {12, "Wall"}});
}

// Both pointers are borrowed from the scene. One test destroys the collider and keeps using the
// object, so the collider pointer must not be used after that.
struct Fan {
    GameObject* object;
    MeshCollider* collider;
};
// Makes a solid mesh collider with no Rigidbody, so it never moves by itself and is no trigger:
// enter and stay reports in these tests come from a trigger on the probe's side. The surface lies
// at the height at.y, reaches 10 units towards +z and is bounded by the lines x = z and x = -z
// through its apex.
Fan MakeFan(World& w, Vector3 at) {
    NameTestLayers();
    GameObject& go = w.Create("Fan");
    go.SetLayer("View");
    go.GetTransform().SetPosition(at);
    auto& mc = go.AddComponent<MeshCollider>();
    mc.SetSharedMesh(FanMesh(10, 90, 9));
    return {&go, &mc};
}

// A runner-like probe: a dynamic body without gravity carrying a trigger sphere.
GameObject& MakeProbe(World& w, Calls& calls, Vector3 at, bool kinematic = false) {
    GameObject& go = w.Create("Probe");
    go.GetTransform().SetPosition(at);
    auto& rb = go.AddComponent<Rigidbody>();
    // Without gravity the probe stays where it was put, so a test that steps many times still has
    // it at the same height.
    rb.SetUseGravity(false);
    rb.SetIsKinematic(kinematic);
    auto& s = go.AddComponent<SphereCollider>();
    // With this radius a probe at y = 1.2 reaches a fan at y = 1, being 0.2 away, while one at y =
    // 1.8 is 0.8 away and clear of it.
    s.SetRadius(0.5f);
    s.SetIsTrigger(true);
    go.AddComponent<ContactRecorder>(&calls);
    return go;
}

// Covers the life of a touching pair from the probe's side: enter, repeated stays, silence when
// the other collider is destroyed, and a fresh enter for its replacement.
TEST(PhysicsTriggers, ProbeOnStaticFanGetsEnterThenStayEveryStep) {
    World w(OneStepFrames());
    Calls calls;
    Fan fan = MakeFan(w, {0, 1, 0});
    MakeProbe(w, calls, {0, 1.2f, 5});
    w.Step(4);
    EXPECT_EQ(calls,
              (Calls{"Probe:Enter(Fan)@1", "Probe:Stay(Fan)@2", "Probe:Stay(Fan)@3", "Probe:Stay(Fan)@4"}));

    // The fan's collider goes: the probe hears nothing, neither an exit nor another stay.
    calls.clear();
    w.GetScene().Destroy(*fan.collider);
    // Destroy only marks the collider; without the flush it would still exist when the next step
    // begins.
    w.GetScene().FlushDestroyed(); // as at the end of the frame that destroyed it
    w.Step(3);
    EXPECT_EQ(calls, Calls{});

    // A new collider on the same fan is entered afresh.
    fan.object->AddComponent<MeshCollider>().SetSharedMesh(FanMesh(10, 90, 9));
    // Steps 1 to 4 ran with the old collider and 5 to 7 with none, so the replacement is first met
    // at step 8.
    w.Step(2);
    EXPECT_EQ(calls, (Calls{"Probe:Enter(Fan)@8", "Probe:Stay(Fan)@9"}));
    EXPECT_EQ(w.Logs().Count(LogLevel::Error), 0);
}

// Runs the same place and the same lift through four kinds of collider, so a shape that takes
// another route through the narrowphase still gives the same reports.
TEST(PhysicsTriggers, EveryProbeShapeSeesTheFlatFan) {
    struct Case {
        const char* name;
        // Adds the collider and nothing else; the loop sets the trigger flag and the recorder in
        // the same way for each shape. The lambdas capture nothing, which is what lets them
        // convert to a plain function pointer.
        void (*add)(GameObject& probe);
    };
    const Case cases[] = {
        {"box",
         [](GameObject& p) {
             p.AddComponent<BoxCollider>().SetSize({0.6f, 2, 0.6f});
         }},
        {"capsule", [](GameObject& p) { p.AddComponent<CapsuleCollider>(); }},
        {"sphere", [](GameObject& p) { p.AddComponent<SphereCollider>(); }},
        {"convex mesh",
         [](GameObject& p) {
             auto& m = p.AddComponent<MeshCollider>();
             auto cube = Mesh::Create();
             // The eight corners of a box of 0.6 x 2 x 0.6, the same size as in the box case, so
             // both should meet the surface alike.
             cube->SetVertices({{-0.3f, -1, -0.3f},
                                {0.3f, -1, -0.3f},
                                {-0.3f, 1, -0.3f},
                                {0.3f, 1, -0.3f},
                                {-0.3f, -1, 0.3f},
                                {0.3f, -1, 0.3f},
                                {-0.3f, 1, 0.3f},
                                {0.3f, 1, 0.3f}});
             cube->SetTriangles({0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 4, 2, 2, 4, 6,
                                 1, 3, 5, 3, 7, 5, 0, 1, 4, 1, 5, 4, 2, 6, 3, 3, 6, 7});
             m.SetSharedMesh(cube);
             // The fan is a triangle mesh already, and Bullet's usual triangle meshes are not
             // tested against one another. As a convex hull the probe can meet it.
             m.SetConvex(true);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w(OneStepFrames());
        Calls calls;
        MakeFan(w, {0, 1, 0});
        GameObject& probe = w.Create("Probe");
        // Inside the opening, since x = 1 is less than z = 4, and 0.3 above the surface. The box
        // reaches from y = 0.3 to 2.3 and so straddles it; after the lift to 3.5 its bottom is at
        // 2.5.
        probe.GetTransform().SetPosition({1, 1.3f, 4});
        probe.AddComponent<Rigidbody>().SetIsKinematic(true);
        c.add(probe);
        // Looked up by the base type, so it finds whichever collider the case has added.
        probe.GetComponent<Collider>()->SetIsTrigger(true);
        probe.AddComponent<ContactRecorder>(&calls);
        w.Step(3);
        EXPECT_EQ(calls, (Calls{"Probe:Enter(Fan)@1", "Probe:Stay(Fan)@2", "Probe:Stay(Fan)@3"}));
        // Lifted clear of the surface, it leaves.
        probe.GetTransform().SetPosition({1, 3.5f, 4});
        w.Step(1);
        EXPECT_EQ(calls.back(), "Probe:Exit(Fan)@4");
    }
}

// The probes fail in different ways: the first is 3 behind the apex, the second 0.8 above the
// surface with a radius of 0.5. The third lies about 9.2 from the apex, within the arc's radius,
// but about 5 outside the side edge x = z. A test by distance from the apex alone would wrongly
// report it.
TEST(PhysicsTriggers, ProbeOutsideTheFanOrAboveItTouchesNothing) {
    World w(OneStepFrames());
    Calls calls;
    MakeFan(w, {0, 1, 0});
    MakeProbe(w, calls, {0, 1.2f, -3}); // behind the fan's apex
    MakeProbe(w, calls, {0, 1.8f, 5});  // above the surface
    MakeProbe(w, calls, {9, 1.2f, 2});  // beside the 90 degree opening
    w.Step(3);
    EXPECT_EQ(calls, Calls{});
}

// A probe moved away while both colliders stay in the world gets one exit at the next step, 3, and
// nothing at steps 4 and 5.
TEST(PhysicsTriggers, LeavingReportsExitOnceAndNoMoreStays) {
    World w(OneStepFrames());
    Calls calls;
    MakeFan(w, {0, 1, 0});
    GameObject& probe = MakeProbe(w, calls, {0, 1.2f, 5});
    w.Step(2);
    // Set through the body rather than the transform; the jump must end the contact without any
    // motion in between.
    probe.GetComponent<Rigidbody>()->SetPosition({0, 5, 5});
    w.Step(3);
    EXPECT_EQ(calls, (Calls{"Probe:Enter(Fan)@1", "Probe:Stay(Fan)@2", "Probe:Exit(Fan)@3"}));
}

// Switching the probe itself off is not the same as moving it away. No exit is sent at steps 3 and
// 4, yet the pair is forgotten, so step 5 is an enter and not a stay.
TEST(PhysicsTriggers, LeavingTheWorldIsSilentAndComingBackEntersAgain) {
    struct Case {
        const char* name;
        void (*leave)(GameObject& probe);
        void (*back)(GameObject& probe);
    };
    const Case cases[] = {
        {"object deactivated", [](GameObject& p) { p.SetActive(false); },
         [](GameObject& p) { p.SetActive(true); }},
        {"collider disabled", [](GameObject& p) { p.GetComponent<SphereCollider>()->SetEnabled(false); },
         [](GameObject& p) { p.GetComponent<SphereCollider>()->SetEnabled(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w(OneStepFrames());
        Calls calls;
        MakeFan(w, {0, 1, 0});
        GameObject& probe = MakeProbe(w, calls, {0, 1.2f, 5});
        w.Step(2);
        c.leave(probe);
        w.Step(2);
        c.back(probe);
        w.Step(2);
        EXPECT_EQ(calls, (Calls{"Probe:Enter(Fan)@1", "Probe:Stay(Fan)@2", "Probe:Enter(Fan)@5",
                                "Probe:Stay(Fan)@6"}));
    }
}

// The same rule from the other side: here the fan goes and the probe stays. Step 2 leaves no
// entry, and step 3 must enter again, which would fail if the old pair were still remembered.
TEST(PhysicsTriggers, FanSwitchedOffAndOnWhileProbeStaysIsEnteredAgain) {
    World w(OneStepFrames());
    Calls calls;
    Fan fan = MakeFan(w, {0, 1, 0});
    MakeProbe(w, calls, {0, 1.2f, 5});
    w.Step(1);
    fan.object->SetActive(false);
    w.Step(1);
    fan.object->SetActive(true);
    w.Step(1);
    EXPECT_EQ(calls, (Calls{"Probe:Enter(Fan)@1", "Probe:Enter(Fan)@3"}));
}

// A kinematic body is enough to wake a trigger that has no body. Both objects carry recorders, so
// the test also pins that the pane is told before the bot.
TEST(PhysicsTriggers, KinematicBodyEntersAndLeavesAStaticTrigger) {
    World w(OneStepFrames());
    Calls calls;
    GameObject& pane = w.Create("Pane");
    pane.GetTransform().SetPosition({0, 1, 0});
    auto& box = pane.AddComponent<BoxCollider>();
    box.SetSize({2, 2, 0.2f});
    box.SetIsTrigger(true);
    pane.AddComponent<ContactRecorder>(&calls);

    GameObject& bot = w.Create("Bot");
    bot.GetTransform().SetPosition({0, 1, -3});
    auto& rb = bot.AddComponent<Rigidbody>();
    rb.SetIsKinematic(true);
    auto& cap = bot.AddComponent<CapsuleCollider>();
    cap.SetRadius(0.4f);
    bot.AddComponent<ContactRecorder>(&calls);

    // 0.6 a step along z: it overlaps the pane (|z| < 0.5) only at step 5, where it stands at z = 0.
    for (int i = 1; i <= 12; ++i) {
        // The target is worked out from the start on each pass instead of being added up, so
        // rounding does not build up. Step 4 ends at z = -0.6, step 5 at 0 and step 6 at 0.6, and
        // step 12 at 4.2.
        rb.MovePosition({0, 1, -3 + 0.6f * static_cast<float>(i)});
        w.Step(1);
    }
    EXPECT_EQ(calls,
              (Calls{"Pane:Enter(Bot)@5", "Bot:Enter(Pane)@5", "Pane:Exit(Bot)@6", "Bot:Exit(Pane)@6"}));
    EXPECT_NEAR(bot.GetTransform().Position().z, 4.2f, 1e-5f);
    // The body's velocity follows from the distance MovePosition covers in one step, although the
    // test never sets a velocity.
    EXPECT_NEAR(rb.Velocity().z, 30.0f, 1e-2f); // 0.6 per 0.02 s step
}

// Four boxes share one place, so any pair left out is left out by its kind and not by distance.
// Only the trigger paired with a kinematic body reports. Trigger against fixed solid, fixed solid
// against kinematic, and kinematic against kinematic stay silent.
TEST(PhysicsTriggers, StaticPairsAndKinematicSolidPairsReportNothing) {
    World w(OneStepFrames());
    Calls calls;
    // A body value above 0 adds a kinematic Rigidbody; 0 leaves a fixed collider.
    auto make = [&](const char* name, bool trigger, int body) {
        GameObject& go = w.Create(name);
        auto& b = go.AddComponent<BoxCollider>();
        b.SetIsTrigger(trigger);
        if (body > 0) go.AddComponent<Rigidbody>().SetIsKinematic(true);
        go.AddComponent<ContactRecorder>(&calls);
    };
    make("StaticTrigger", true, 0);
    make("StaticSolid", false, 0);
    make("KinematicSolid", false, 1);
    make("KinematicSolid2", false, 1);
    w.Step(3);
    // Two reporting pairs, told to both sides, give four entries a step and twelve in three steps.
    // Within a pair the trigger comes first, and the pairs follow the order in which the bodies
    // were made.
    EXPECT_EQ(calls,
              (Calls{"StaticTrigger:Enter(KinematicSolid)@1", "KinematicSolid:Enter(StaticTrigger)@1",
                     "StaticTrigger:Enter(KinematicSolid2)@1", "KinematicSolid2:Enter(StaticTrigger)@1",
                     "StaticTrigger:Stay(KinematicSolid)@2", "KinematicSolid:Stay(StaticTrigger)@2",
                     "StaticTrigger:Stay(KinematicSolid2)@2", "KinematicSolid2:Stay(StaticTrigger)@2",
                     "StaticTrigger:Stay(KinematicSolid)@3", "KinematicSolid:Stay(StaticTrigger)@3",
                     "StaticTrigger:Stay(KinematicSolid2)@3", "KinematicSolid2:Stay(StaticTrigger)@3"}));
}

// With the time scale at 0 the five frames run no physics step, so there are neither stays nor
// counted steps: the next stay carries number 2, not 7.
TEST(PhysicsTriggers, NothingIsReportedWhileTimeStandsStill) {
    World w(OneStepFrames());
    Calls calls;
    MakeFan(w, {0, 1, 0});
    MakeProbe(w, calls, {0, 1.2f, 5});
    w.Step(1);
    Time::SetTimeScale(0);
    w.Step(5);
    EXPECT_EQ(calls, Calls{"Probe:Enter(Fan)@1"});
    // The scale is set through a static call, so it has to be put back before physics can step
    // again.
    Time::SetTimeScale(1);
    w.Step(1);
    EXPECT_EQ(calls.back(), "Probe:Stay(Fan)@2");
}

// Pins both the order of delivery and what happens when a handler destroys an object whose own
// report is still due in the same step.
TEST(PhysicsTriggers, ReportsFollowCreationOrderAndHandlersMayDestroy) {
    World w(OneStepFrames());
    Calls calls;
    MakeFan(w, {0, 1, 0});
    // Three probes in a row; the second one's reports make it destroy the third.
    class Destroyer : public Component {
    public:
        // Borrowed, and null until the test sets it. It is followed on enter only, which B gets
        // once, at step 1; the object is gone by the end of that frame.
        GameObject* victim = nullptr;
        void OnTriggerEnter(Collider&) override {
            if (victim) GetScene().Destroy(*victim);
        }
    };
    // The probes stand 2 apart with a radius of 0.5, so they do not meet one another and the fan
    // is the only thing they can report.
    MakeProbe(w, calls, {-2, 1.2f, 6}).SetName("A");
    GameObject& b = MakeProbe(w, calls, {0, 1.2f, 6});
    b.SetName("B");
    GameObject& c = MakeProbe(w, calls, {2, 1.2f, 6});
    c.SetName("C");
    b.AddComponent<Destroyer>().victim = &c;
    w.Step(2);
    // C, marked by B's handler, hears nothing more; it goes at the end of the frame.
    EXPECT_EQ(calls, (Calls{"A:Enter(Fan)@1", "B:Enter(Fan)@1", "A:Stay(Fan)@2", "B:Stay(Fan)@2"}));
    // Destroy merely marked C during step 1; by now the end of a frame has passed, so the scene no
    // longer finds it.
    EXPECT_EQ(w.GetScene().Find("C"), nullptr);
}

// One trigger on a child is heard twice: first by the object holding the collider, then by the
// object holding the body it belongs to.
TEST(PhysicsTriggers, TriggerOnAChildOfABodyReportsToBothObjects) {
    World w(OneStepFrames());
    Calls calls;
    MakeFan(w, {0, 1, 0});
    GameObject& runner = w.Create("Runner");
    runner.GetTransform().SetPosition({0, 1.2f, 5});
    runner.AddComponent<Rigidbody>().SetUseGravity(false);
    runner.AddComponent<ContactRecorder>(&calls);
    GameObject& probe = w.Create("FovProbe", &runner.GetTransform());
    probe.GetTransform().SetLocalPosition({0, 0, 0});
    probe.AddComponent<SphereCollider>().SetIsTrigger(true);
    probe.AddComponent<ContactRecorder>(&calls);
    w.Step(1);
    EXPECT_EQ(calls, (Calls{"FovProbe:Enter(Fan)@1", "Runner:Enter(Fan)@1"}));
    // The child has no Rigidbody of its own, so the collider belongs to the nearest one above it,
    // the runner's.
    EXPECT_EQ(probe.GetComponent<SphereCollider>()->AttachedRigidbody(), runner.GetComponent<Rigidbody>());
}

// The runner carries a solid capsule on the Body layer and, on a child in another layer, a
// trigger. Ignoring View against Body must remove only the capsule's collision. The trigger's
// reports stay, including the one passed up to the runner, because the layer that counts is the
// collider's and not that of the body's object.
TEST(PhysicsLayers, BodiesPassThroughAViewSurfaceTheirLayerIgnoresWhileProbesSeeIt) {
    struct Case {
        const char* name;
        bool ignore;
        Calls expected;
    };
    const Case cases[] = {
        {"layers meet",
         false,
         {"Runner:CollisionEnter(Fan)@1", "FovProbe:Enter(Fan)@1", "Runner:Enter(Fan)@1"}},
        {"layers ignore each other", true, {"FovProbe:Enter(Fan)@1", "Runner:Enter(Fan)@1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w(OneStepFrames());
        NameTestLayers();
        // Set before the fan and the runner exist, so the rule is already in force when their
        // colliders first meet.
        Physics::IgnoreLayerCollision(Layers::NameToLayer("View"), Layers::NameToLayer("Body"), c.ignore);
        Calls calls;
        MakeFan(w, {0, 1, 0});
        GameObject& runner = w.Create("Runner");
        runner.SetLayer("Body");
        runner.GetTransform().SetPosition({0, 1, 5});
        runner.AddComponent<Rigidbody>().SetUseGravity(false);
        runner.AddComponent<CapsuleCollider>();
        runner.AddComponent<ContactRecorder>(&calls);
        GameObject& probe = w.Create("FovProbe", &runner.GetTransform());
        probe.AddComponent<SphereCollider>().SetIsTrigger(true);
        probe.AddComponent<ContactRecorder>(&calls);
        w.Step(1);
        // The ignore table outlives this World, so it is reset before the comparison; otherwise
        // the rule of this case would leak into later tests.
        Physics::ResetLayerCollisions();
        EXPECT_EQ(calls, c.expected);
    }
    // Asks by number for View and Body, the pair the last case ignored, to show that the reset
    // really cleared it.
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(10, 8));
}

TEST(PhysicsCollisions, FallingBoxLandsOnceAndLeavesWhenLifted) {
    World w(OneStepFrames());
    Calls calls;
    GameObject& floor = w.Create("Floor");
    floor.AddComponent<BoxCollider>().SetSize({20, 1, 20});
    // With a height of 1 centred at -0.5, the top of the floor is at y = 0, which makes the
    // resting heights below easy to read.
    floor.GetTransform().SetPosition({0, -0.5f, 0});
    GameObject& crate = w.Create("Crate");
    // The unit box has its bottom at 1.5, so it falls 1.5 before it touches. That takes a little
    // over half a second of the two seconds stepped below, which leaves time to settle.
    crate.GetTransform().SetPosition({0, 2, 0});
    auto& rb = crate.AddComponent<Rigidbody>();
    rb.SetMass(2);
    crate.AddComponent<BoxCollider>();
    auto& rec = crate.AddComponent<ContactRecorder>(&calls);

    w.Step(100);
    // Bouncing or resting must not produce a second enter. The assertion also guards the reads of
    // calls[0] that follow.
    ASSERT_EQ(calls.size(), 1u);
    // The first 27 characters leave out "@" and the step number, since the exact step of landing
    // is not what is pinned here.
    EXPECT_EQ(calls[0].substr(0, 27), "Crate:CollisionEnter(Floor)");
    EXPECT_NEAR(crate.GetTransform().Position().y, 0.5f, 0.05f);
    // It hit the floor at about sqrt(2 g h) = 4.4 units a second, going down.
    EXPECT_NEAR(rec.lastRelativeVelocity.y, -std::sqrt(2 * 9.81f * 1.5f), 0.5f);
    EXPECT_GT(rec.lastContactCount, 0);
    EXPECT_NEAR(rec.lastNormal.y, 1.0f, 1e-3f); // from the floor towards the crate

    calls.clear();
    rb.SetPosition({0, 5, 0});
    w.Step(1);
    // Exactly 100 steps have run, so the exit belongs to step 101. Nothing else may be in the
    // list: the crate is in free fall at y = 5.
    EXPECT_EQ(calls, (Calls{"Crate:CollisionExit(Floor)@101"}));
}

// The wheel's sphere is the only collider of the cart. A landing is therefore told to three
// recorders: the floor, the object with the collider and the object with the body. The floor hears
// of the cart and not of the wheel.
TEST(PhysicsCollisions, AColliderBelowABodyReportsToBothAndIsSeenAsTheBody) {
    World w(OneStepFrames());
    Calls calls;
    GameObject& floor = w.Create("Floor");
    floor.GetTransform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<BoxCollider>().SetSize({20, 1, 20});
    floor.AddComponent<ContactRecorder>(&calls);
    GameObject& cart = w.Create("Cart");
    cart.GetTransform().SetPosition({0, 1, 0});
    cart.AddComponent<Rigidbody>();
    cart.AddComponent<ContactRecorder>(&calls);
    GameObject& wheel = w.Create("Wheel", &cart.GetTransform());
    wheel.GetTransform().SetLocalPosition({0, -0.5f, 0});
    wheel.AddComponent<SphereCollider>().SetRadius(0.25f);
    wheel.AddComponent<ContactRecorder>(&calls);
    // Stops at the first frame that brought a report, so the list holds that one landing; the
    // limit ends the wait if none comes.
    w.RunUntil([&] { return !calls.empty(); }, 2);
    ASSERT_EQ(calls.size(), 3u);
    // The landing step is taken from the first entry and required of the other two, so all three
    // must come from the same step, whichever it is.
    std::string step = calls[0].substr(calls[0].find('@'));
    EXPECT_EQ(calls, (Calls{"Floor:CollisionEnter(Cart)" + step, "Wheel:CollisionEnter(Floor)" + step,
                            "Cart:CollisionEnter(Floor)" + step}));
}

// Two parts share one body, and only the lower one reaches the floor. Just that part's recorder
// may report, although both belong to the body that landed.
TEST(PhysicsCollisions, ABodyOfSeveralCollidersReportsThePartThatTouches) {
    World w(OneStepFrames());
    Calls calls;
    GameObject& floor = w.Create("Floor");
    floor.GetTransform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<BoxCollider>().SetSize({20, 1, 20});
    GameObject& body = w.Create("Body");
    body.GetTransform().SetPosition({0, 2, 0});
    // The foot sits to one side, at x = 1, so its contact would tip the body over and could bring
    // the head down too. Frozen rotation keeps the head clear.
    body.AddComponent<Rigidbody>().SetFreezeRotation(true);
    auto part = [&](const char* name, Vector3 at) {
        GameObject& p = w.Create(name, &body.GetTransform());
        p.GetTransform().SetLocalPosition(at);
        p.AddComponent<BoxCollider>();
        p.AddComponent<ContactRecorder>(&calls);
    };
    part("Foot", {1, -1, 0});
    part("Head", {-1, 0.5f, 0});
    w.RunFor(2);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].substr(0, 26), "Foot:CollisionEnter(Floor)");
    // The foot's centre is 1 below the body and its box reaches 0.5 further, so the body rests at
    // 1.5.
    EXPECT_NEAR(body.GetTransform().Position().y, 1.5f, 0.05f); // the foot's box rests on the floor
}

// A kinematic body moved by its transform has no velocity set by anyone; the world has to work it
// out from the change of place. A small change counts as motion and shows in the impact, while a
// long jump counts as being put there and must add no speed.
TEST(PhysicsCollisions, KinematicBodyMovedByItsTransformHitsAtItsSpeedUnlessItJumps) {
    struct Case {
        const char* name;
        float stepZ; // moved this far along z every step, by its transform
        // Distance over the 0.02 step: 0.2 / 0.02 = 10. The jump would come to 300 if it were
        // treated as motion, but 0 is expected.
        float expectedSpeed;
    };
    const Case cases[] = {
        {"swept at 10 a second", 0.2f, 10.0f},
        {"put there in one jump", 6.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w(OneStepFrames());
        Calls calls;
        GameObject& ball = w.Create("Ball");
        ball.AddComponent<Rigidbody>().SetUseGravity(false);
        ball.AddComponent<SphereCollider>();
        auto& rec = ball.AddComponent<ContactRecorder>(&calls);
        GameObject& pad = w.Create("Pad");
        pad.GetTransform().SetPosition({0, 0, -6.7f});
        pad.AddComponent<Rigidbody>().SetIsKinematic(true);
        pad.AddComponent<BoxCollider>();
        // The ball and pad meet once their centres are less than 1 apart. Sweeping from -6.7 by
        // 0.2, the pad is at -1.1 after 28 moves and at -0.9 after 29, within the 40 allowed. The
        // jump lands at -0.7 on the first move. Stopping at the first report keeps the recorded
        // speed that of the impact.
        for (int i = 0; i < 40 && calls.empty(); ++i) {
            pad.GetTransform().Translate({0, 0, c.stepZ}, Space::World);
            w.Step(1);
        }
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls[0].substr(0, 25), "Ball:CollisionEnter(Pad)@");
        EXPECT_NEAR(rec.lastRelativeVelocity.Magnitude(), c.expectedSpeed, 0.5f);
    }
}

TEST(PhysicsBodies, FallsUnderGravityAndWritesItsPoseBack) {
    World w(OneStepFrames());
    GameObject& ball = w.Create("Ball");
    ball.GetTransform().SetPosition({0, 100, 0});
    ball.AddComponent<Rigidbody>();
    ball.AddComponent<SphereCollider>();
    w.Step(50); // one second
    // Semi-implicit Euler over 50 steps: g dt^2 n(n+1)/2.
    float expected = 100 - 9.81f * 0.02f * 0.02f * 50 * 51 / 2;
    // The stepped sum gives about 94.997, where the continuous formula would give 95.095. The
    // tolerance is tight enough to tell them apart, so a change of integration scheme or step
    // length fails here.
    EXPECT_NEAR(ball.GetTransform().Position().y, expected, 1e-3f);
    // Fifty steps of 9.81 x 0.02 add up to 9.81 exactly as without damping; any drag applied by
    // default would show.
    EXPECT_NEAR(ball.GetComponent<Rigidbody>()->Velocity().y, -9.81f, 1e-3f);
}

// The torque acts about all three axes at once, so the test sees that two are held while the free
// one still turns.
TEST(PhysicsBodies, FrozenRotationAxesDoNotTurn) {
    World w(OneStepFrames());
    GameObject& go = w.Create("Runner");
    auto& rb = go.AddComponent<Rigidbody>();
    rb.SetUseGravity(false);
    rb.SetConstraints(FreezeRotationX | FreezeRotationZ);
    go.AddComponent<CapsuleCollider>();
    rb.AddTorque({5, 5, 5}, ForceMode::Impulse);
    w.Step(5);
    Vector3 av = rb.AngularVelocity();
    // Compared exactly: a frozen axis has to get no turn at all, not merely a small one, or the
    // lean would add up over many steps.
    EXPECT_EQ(av.x, 0.0f);
    EXPECT_EQ(av.z, 0.0f);
    EXPECT_GT(av.y, 0.1f);
    EXPECT_NEAR(go.GetTransform().Up().y, 1.0f, 1e-5f);
}

// One second at (3, 0, 4) must cover that same distance, which holds only if the velocity set is
// neither damped nor overwritten by the pose read back.
TEST(PhysicsBodies, GameSetVelocityMovesTheBody) {
    World w(OneStepFrames());
    GameObject& go = w.Create("Runner");
    auto& rb = go.AddComponent<Rigidbody>();
    rb.SetUseGravity(false);
    go.AddComponent<CapsuleCollider>();
    rb.SetVelocity({3, 0, 4});
    w.Step(50);
    EXPECT_NEAR(go.GetTransform().Position().x, 3.0f, 1e-3f);
    EXPECT_NEAR(go.GetTransform().Position().z, 4.0f, 1e-3f);
}

TEST(PhysicsBodies, ExplosionPushesAwayAndFallsOffWithDistance) {
    World w(OneStepFrames());
    // Returns a reference into the scene, which owns the body; it stays valid here because no
    // shard is destroyed.
    auto shard = [&](Vector3 at) -> Rigidbody& {
        GameObject& go = w.Create("Shard");
        go.GetTransform().SetPosition(at);
        auto& rb = go.AddComponent<Rigidbody>();
        rb.SetUseGravity(false);
        go.AddComponent<BoxCollider>().SetSize({0.2f, 0.2f, 0.2f});
        return rb;
    };
    // Spread out so that the shards do not touch each other.
    Rigidbody& near = shard({1.1f, 0, 0});     // 1 from the centre to its face
    Rigidbody& far = shard({0, 0, -3.1f});     // 3 from the centre
    Rigidbody& out = shard({0, 6.1f, 0});      // beyond the radius
    Rigidbody& inside = shard({0, -0.05f, 0}); // the centre is within its box
    // A step before the push, so that the shards are already in the world when the forces are
    // added.
    w.Step(1);
    // The value of dt repeats the fixed step used by these frames; the expected speeds rest on it.
    const float force = 100, radius = 4, dt = 0.02f;
    for (Rigidbody* rb : {&near, &far, &out, &inside})
        rb->AddExplosionForce(force, Vector3::zero(), radius);
    w.Step(1);
    struct Case {
        const char* name;
        Rigidbody* body;
        Vector3 direction;
        float falloff;
    };
    // The falloff runs from 1 at the centre to 0 at the radius, measured to the nearest point of
    // the box. The near shard gets 1 - 1/4 = 0.75, thus 100 x 0.75 x 0.02 = 1.5. Measured to its
    // centre at 1.1 it would be 1.45, which the tolerance rejects. The far one gets 0.5 and the
    // one around the centre the full 2.
    const Case cases[] = {
        {"near", &near, Vector3::right(), 1 - 1.0f / radius},
        {"far", &far, Vector3::back(), 1 - 3.0f / radius},
        {"out of range", &out, Vector3::up(), 0},
        {"centre inside", &inside, Vector3::down(), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A force over one step: a velocity change of F / m x dt.
        Vector3 expected = c.direction * (force * c.falloff * dt);
        Vector3 v = c.body->Velocity();
        EXPECT_NEAR(v.x, expected.x, 1e-3f);
        EXPECT_NEAR(v.y, expected.y, 1e-3f);
        EXPECT_NEAR(v.z, expected.z, 1e-3f);
    }
    // The force lasts one step only.
    Vector3 before = near.Velocity();
    // The speed must stay the same over three more steps; a force left in place would go on adding
    // 1.5 at each.
    w.Step(3);
    EXPECT_NEAR(near.Velocity().x, before.x, 1e-4f);
}

TEST(PhysicsBodies, ExplosionLiftsWithUpwardsModifierAndIgnoresKinematicBodies) {
    World w(OneStepFrames());
    GameObject& go = w.Create("Shard");
    go.GetTransform().SetPosition({2, 0, 0});
    auto& rb = go.AddComponent<Rigidbody>();
    rb.SetUseGravity(false);
    go.AddComponent<SphereCollider>().SetRadius(0.1f);
    GameObject& k = w.Create("Kinematic");
    k.GetTransform().SetPosition({-2, 0, 0});
    auto& kb = k.AddComponent<Rigidbody>();
    kb.SetIsKinematic(true);
    k.AddComponent<SphereCollider>().SetRadius(0.1f);
    w.Step(1);
    // The last argument lowers the point the push comes from by 2 without moving the explosion
    // itself, so a shard level with it is lifted as well as pushed outwards.
    rb.AddExplosionForce(50, Vector3::zero(), 10, 2);
    kb.AddExplosionForce(50, Vector3::zero(), 10, 2);
    w.Step(1);
    Vector3 v = rb.Velocity();
    EXPECT_GT(v.x, 0);
    EXPECT_NEAR(v.y, v.x, 1e-4f); // aimed from 2 below the explosion: 45 degrees up
    // The kinematic body got the same push from the other side and must not have moved.
    EXPECT_EQ(k.GetTransform().Position(), Vector3(-2, 0, 0));
}

// Runs one crowded pile twice, each time in a new World, and wants the same result to the last
// bit. Anything that lets addresses, leftovers of an earlier World or an unstable order of
// contacts into the solver shows up here.
TEST(PhysicsWorldSteps, SameSceneSameSteps) {
    auto run = [](std::vector<Vector3>& out) {
        World w(OneStepFrames());
        GameObject& floor = w.Create("Floor");
        floor.GetTransform().SetPosition({0, -0.5f, 0});
        floor.AddComponent<BoxCollider>().SetSize({20, 1, 20});
        std::vector<GameObject*> crates;
        for (int i = 0; i < 12; ++i) {
            GameObject& c = w.Create("Crate");
            // The offsets in x repeat every three crates and the tilt grows with i, so the crates
            // strike each other off centre and the outcome depends on many contacts.
            c.GetTransform().SetPosition(
                {0.3f * static_cast<float>(i % 3), 1.0f + 1.1f * static_cast<float>(i), 0});
            c.GetTransform().SetEulerAngles({7.0f * static_cast<float>(i), 11.0f * static_cast<float>(i), 0});
            c.AddComponent<Rigidbody>();
            c.AddComponent<BoxCollider>();
            crates.push_back(&c);
        }
        w.Step(150);
        for (GameObject* c : crates)
            out.push_back(c->GetTransform().Position());
    };
    std::vector<Vector3> first, second;
    run(first);
    run(second);
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) {
        // Exact equality on purpose: a tolerance would hide small differences in order that grow
        // in longer runs.
        EXPECT_EQ(first[i].x, second[i].x);
        EXPECT_EQ(first[i].y, second[i].y);
        EXPECT_EQ(first[i].z, second[i].z);
    }
}

TEST(PhysicsWorldSteps, CopiesOfATemplateTakePartOnTheirOwn) {
    World w(OneStepFrames());
    Calls calls;
    MakeFan(w, {0, 1, 0});
    GameObject& probe = MakeProbe(w, calls, {0, 1.2f, 5});
    // The copy brings the body, the trigger flag and the recorder, which still points at the same
    // vector; that is why the clone's report appears in the list. It stands 2 to the side, inside
    // the fan and clear of the original.
    GameObject& copy = w.GetScene().Instantiate(probe, Vector3(2, 1.2f, 5), Quaternion::identity());
    w.Step(1);
    EXPECT_EQ(calls, (Calls{"Probe:Enter(Fan)@1", "Probe(Clone):Enter(Fan)@1"}));
    EXPECT_EQ(PhysicsWorld::Of(w.GetScene()).BodyCount(), 2u);
    EXPECT_TRUE(copy.GetComponent<SphereCollider>()->IsTrigger());
}

// --- Ray casts. ---

struct RayScene {
    // The world is the first member, so it exists before the constructor body defines layers and
    // creates objects in it. The pointers below are borrowed from its scene.
    World w{OneStepFrames()};
    GameObject* wall;
    GameObject* glass;
    GameObject* trigger;
    RayScene() {
        NameTestLayers();
        // Each box is 1 deep and centred on z, so its near face is 0.5 in front: a ray from the
        // origin along +z meets the wall at 9.5. At 4 x 4 across, the boxes cover one another, so
        // only the mask, the reach or the trigger setting lets a ray past the nearer ones.
        auto make = [&](const char* name, const char* layer, float z, bool isTrigger) {
            GameObject& go = w.Create(name);
            go.SetLayer(layer);
            go.GetTransform().SetPosition({0, 0, z});
            auto& b = go.AddComponent<BoxCollider>();
            b.SetSize({4, 4, 1});
            b.SetIsTrigger(isTrigger);
            return &go;
        };
        trigger = make("Sensor", "Sensor", 3, true); // face at z = 2.5
        glass = make("Glass", "Default", 6, false);  // face at z = 5.5
        wall = make("Wall", "Wall", 10, false);      // face at z = 9.5
    }
};

TEST(PhysicsRaycast, ClosestHitOnTheMaskedLayersWithinReach) {
    RayScene s;
    struct Case {
        const char* name;
        uint32_t mask;
        float maxDistance;
        QueryTriggerInteraction triggers;
        const char* hit; // nullptr: nothing
        float distance;
    };
    // The first two cases differ only in the trigger setting: under the global one the sensor is
    // hit at 2.5, and when triggers are ignored the glass behind it is. The reaches 9.0 and 9.6
    // lie on either side of the wall's face at 9.5. An unknown layer name adds nothing to the
    // mask, so it hits nothing.
    const Case cases[] = {
        {"everything", Layers::Everything, Physics::Infinity, QueryTriggerInteraction::UseGlobal, "Sensor",
         2.5f},
        {"triggers ignored", Layers::Everything, Physics::Infinity, QueryTriggerInteraction::Ignore, "Glass",
         5.5f},
        {"walls only", Layers::GetMask({"Wall"}), Physics::Infinity, QueryTriggerInteraction::UseGlobal,
         "Wall", 9.5f},
        {"walls out of reach", Layers::GetMask({"Wall"}), 9.0f, QueryTriggerInteraction::UseGlobal, nullptr,
         0},
        {"walls just in reach", Layers::GetMask({"Wall"}), 9.6f, QueryTriggerInteraction::UseGlobal, "Wall",
         9.5f},
        {"empty mask", 0, Physics::Infinity, QueryTriggerInteraction::UseGlobal, nullptr, 0},
        {"unknown layer name", Layers::GetMask({"Nope"}), Physics::Infinity, QueryTriggerInteraction::Collide,
         nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        bool any = Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, c.maxDistance, c.mask, c.triggers);
        // Checked with an assertion because hit.collider is followed below and is meaningful only
        // after a hit.
        ASSERT_EQ(any, c.hit != nullptr);
        // The overload without a hit result must agree with the one that fills it in.
        EXPECT_EQ(Physics::Raycast({0, 0, 0}, {0, 0, 1}, c.maxDistance, c.mask, c.triggers), any);
        if (!c.hit) continue;
        EXPECT_EQ(hit.collider->GetGameObject().Name(), c.hit);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
        EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    }
}

TEST(PhysicsRaycast, SeesObjectsMovedSinceTheLastStepAndIgnoresDisabledOnes) {
    RayScene s;
    s.w.Step(1);
    // No step follows, so the query itself has to bring the moved wall up to date: its face is now
    // at 20 - 0.5 = 19.5.
    s.wall->GetTransform().SetPosition({0, 0, 20});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, Layers::GetMask({"Wall"})));
    EXPECT_NEAR(hit.distance, 19.5f, 1e-3f);
    s.wall->GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, Layers::GetMask({"Wall"})));
    // Asked directly, a disabled collider also refuses the ray, just as it is missing from the
    // world's cast.
    EXPECT_FALSE(s.wall->GetComponent<BoxCollider>()->Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit, 100));
}

// Queries one after another skip looking over the bodies while only things without physics moved
// between them; a move that reaches a collider from above, through a new parent or by a layer must
// still show at the next query.
TEST(PhysicsRaycast, SeesAColliderMovedFromAboveBetweenQueries) {
    struct Case {
        const char* name;
        void (*change)(RayScene& s, GameObject& holder, GameObject& label);
        // Zero stands for "no hit" and is compared as such below, so no case may expect a real hit
        // at distance 0.
        float distance; // to the wall; 0 when the wall is not hit
    };
    const Case cases[] = {
        {"a label moved",
         [](RayScene&, GameObject&, GameObject& label) {
             label.GetTransform().SetPosition({3, 3, 3});
         },
         9.5f},
        {"its parent moved",
         [](RayScene& s, GameObject& holder, GameObject&) {
             // Passing true keeps the wall at z = 10 in the world while it changes parent; moving
             // the holder by 4 then puts its face at 14 - 0.5 = 13.5.
             s.wall->GetTransform().SetParent(&holder.GetTransform(), true);
             // The step settles the new parent first, so the holder's move is the only change the
             // next query has to notice, and it reaches the wall only through the hierarchy.
             s.w.Step(1);
             holder.GetTransform().SetPosition({0, 0, 4});
         },
         13.5f},
        {"its grandparent turned",
         [](RayScene& s, GameObject& holder, GameObject& label) {
             label.GetTransform().SetParent(&holder.GetTransform(), false);
             s.wall->GetTransform().SetParent(&label.GetTransform(), true);
             s.w.Step(1);
             // A quarter turn of the holder swings the wall, two levels below, from (0, 0, 10) out
             // to the x axis, away from the ray.
             holder.GetTransform().SetRotation(Quaternion::Euler(0, 90, 0));
         },
         0},
        {"put under a label that then moved",
         [](RayScene& s, GameObject&, GameObject& label) {
             // Here no step lies between the new parent and the move, so one query has to take in
             // both: 12 - 0.5 = 11.5.
             s.wall->GetTransform().SetParent(&label.GetTransform(), true);
             label.GetTransform().SetPosition({0, 0, 2});
         },
         11.5f},
        {"its layer changed", [](RayScene& s, GameObject&, GameObject&) { s.wall->SetLayer("Default"); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RayScene s;
        GameObject& holder = s.w.Create("Holder");
        GameObject& label = s.w.Create("Label");
        s.w.Step(1);
        RaycastHit hit;
        // This first query is what makes the second one worth testing: it leaves behind whatever
        // the world keeps between queries.
        ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, Layers::GetMask({"Wall"})));
        c.change(s, holder, label);
        const bool any = Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, Layers::GetMask({"Wall"}));
        ASSERT_EQ(any, c.distance > 0);
        if (any) {
            EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        }
    }
}

// A collider switched off keeps its Bullet shape for its return; what changed while it was away
// must show when it comes back.
TEST(PhysicsRaycast, ColliderBackFromAwaySeesWhatChangedMeanwhile) {
    struct Case {
        const char* name;
        void (*change)(GameObject& wall);
        float distance;
    };
    // The face is at the centre minus half the depth. Size 3 gives 10 - 1.5 = 8.5, the shifted
    // centre 10 - 2 - 0.5 = 7.5, scale 5 gives 10 - 2.5 = 7.5, and the move 15 - 0.5 = 14.5. The
    // first case shows that a kept shape also comes back unchanged.
    const Case cases[] = {
        {"nothing", [](GameObject&) {}, 9.5f},
        {"size",
         [](GameObject& g) {
             g.GetComponent<BoxCollider>()->SetSize({4, 4, 3});
         },
         8.5f},
        {"centre",
         [](GameObject& g) {
             g.GetComponent<BoxCollider>()->SetCenter({0, 0, -2});
         },
         7.5f},
        {"scale",
         [](GameObject& g) {
             g.GetTransform().SetLocalScale({1, 1, 5});
         },
         7.5f},
        {"moved",
         [](GameObject& g) {
             g.GetTransform().SetPosition({0, 0, 15});
         },
         14.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RayScene s;
        s.w.Step(1);
        auto* box = s.wall->GetComponent<BoxCollider>();
        box->SetEnabled(false);
        // A step passes while the collider is off, so the change below reaches it when it is
        // already out of the world.
        s.w.Step(1);
        c.change(*s.wall);
        RaycastHit hit;
        EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, Layers::GetMask({"Wall"})));
        box->SetEnabled(true);
        // Queried at once after switching on, without a step, so the return itself must pick up
        // the change.
        ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, Layers::GetMask({"Wall"})));
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        // The collider's own cast has to agree with the world's; both would be wrong if only the
        // shape or only the placing were refreshed.
        ASSERT_TRUE(box->Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit, 100));
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    }
}

// Rays against layers of fixed colliders alone keep their answers while nothing they can meet
// changes: the same ray cast again must see every change made since.
TEST(PhysicsRaycast, TheSameRayAgainSeesWhatChangedSince) {
    struct Case {
        const char* name;
        void (*change)(RayScene& s);
        const char* hit; // nullptr: nothing
        float distance;
    };
    const Case cases[] = {
        {"nothing", [](RayScene&) {}, "Wall", 9.5f},
        {"moved",
         [](RayScene& s) {
             s.wall->GetTransform().SetPosition({0, 0, 20});
         },
         "Wall", 19.5f},
        {"moved, then a step",
         [](RayScene& s) {
             s.wall->GetTransform().SetPosition({0, 0, 20});
             s.w.Step(1);
         },
         "Wall", 19.5f},
        {"turned",
         [](RayScene& s) {
             // After a quarter turn the wall's width of 4 lies along z, so its face is at 10 - 2 =
             // 8.
             s.wall->GetTransform().SetEulerAngles({0, 90, 0});
         },
         "Wall", 8.0f},
        {"grown",
         [](RayScene& s) {
             s.wall->GetComponent<BoxCollider>()->SetSize({4, 4, 3});
         },
         "Wall", 8.5f},
        {"switched off", [](RayScene& s) { s.wall->GetComponent<BoxCollider>()->SetEnabled(false); }, nullptr,
         0},
        {"another layer", [](RayScene& s) { s.wall->SetLayer("Default"); }, nullptr, 0},
        {"a trigger now", [](RayScene& s) { s.wall->GetComponent<BoxCollider>()->SetIsTrigger(true); },
         nullptr, 0},
        {"a nearer wall",
         [](RayScene& s) {
             GameObject& near = s.w.Create("Near");
             near.SetLayer("Wall");
             near.GetTransform().SetPosition({0, 0, 4});
             // The kept answer names the far wall, which has not changed at all; a collider new to
             // the layer must still displace it. A unit box at 4 has its face at 3.5.
             near.AddComponent<BoxCollider>();
         },
         "Near", 3.5f},
        {"carried by a body, then moved",
         [](RayScene& s) {
             // With a body the wall is no longer a fixed collider, so its layer stops being one
             // for which answers may be kept. The move after the step checks that the change of
             // kind was noticed.
             s.wall->AddComponent<Rigidbody>().SetIsKinematic(true);
             s.w.Step(1);
             s.wall->GetTransform().SetPosition({0, 0, 12});
         },
         "Wall", 11.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RayScene s;
        const uint32_t walls = Layers::GetMask({"Wall"});
        s.w.Step(1);
        RaycastHit hit;
        // Fills in the answer that the cast after the change must not simply repeat; ray, reach,
        // mask and trigger setting are the same in both.
        ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, walls, QueryTriggerInteraction::Ignore));
        c.change(s);
        const bool any =
            Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, walls, QueryTriggerInteraction::Ignore);
        ASSERT_EQ(any, c.hit != nullptr);
        if (!c.hit) continue;
        EXPECT_EQ(hit.collider->GetGameObject().Name(), c.hit);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    }
}

// A layer that a body's collider shares is cast against through the whole tree; one of fixed
// colliders alone is not. Both must give the same answers to the bit, rays that graze an edge
// included, with the walls' leaves as tight as they come in and as loose as steps leave them.
TEST(PhysicsRaycast, FixedWallsAnswerAsTheWholeTreeDoes) {
    World w(OneStepFrames());
    NameTestLayers();
    struct Wall {
        Vector3 at, size;
        // Degrees about the vertical axis. Some are oblique, so a wall's own box and its
        // axis-aligned bounds in the tree differ.
        float heading;
    };
    const Wall layout[] = {
        {{0, 1, 6}, {8, 2, 0.5f}, 0},      {{-5, 1, 0}, {0.5f, 2, 9}, 0},   {{5, 1.5f, -1}, {0.4f, 3, 7}, 17},
        {{1, 0.5f, -6}, {6, 1, 0.3f}, 45}, {{-2, 2, -2}, {1, 4, 1}, 71.5f}, {{3, 1, 3}, {1.5f, 2, 1.5f}, -30},
    };
    std::vector<GameObject*> made;
    for (const Wall& l : layout) {
        GameObject& go = w.Create("Wall " + std::to_string(made.size()));
        go.SetLayer("Wall");
        go.GetTransform().SetPosition(l.at);
        go.GetTransform().SetEulerAngles({0, l.heading, 0});
        go.AddComponent<BoxCollider>().SetSize(l.size);
        made.push_back(&go);
    }
    // A trigger on the walls' own layer, in the middle of the room. The casts ignore triggers, so
    // it must not appear in the answers of either way.
    GameObject& sensor = w.Create("Sensor");
    sensor.SetLayer("Wall");
    sensor.AddComponent<BoxCollider>().SetIsTrigger(true);
    GameObject& ball = w.Create("Ball"); // in the tree, on another layer
    ball.GetTransform().SetPosition({0, 1, 2});
    ball.AddComponent<Rigidbody>().SetUseGravity(false);
    ball.AddComponent<SphereCollider>();

    // Rays from around the room at the walls' corners, each a millimetre or two off, and at random.
    uint32_t seed = 12345;
    // A small generator with a fixed seed, so each run casts the same rays and a failure can be
    // repeated. Unsigned arithmetic wraps by definition. Dropping the low 8 bits leaves 24, which
    // a float holds exactly, and the division gives a fraction from 0 to just below 1.
    auto next = [&seed](float lo, float hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    struct Cast {
        Vector3 from, direction;
        float reach;
    };
    std::vector<Cast> casts;
    for (int i = 0; i < 600; ++i) {
        const Vector3 from{next(-8, 8), next(0.1f, 4), next(-8, 8)};
        Vector3 target{next(-8, 8), next(0, 3), next(-8, 8)};
        // Even rays aim at a corner. The wall is i / 2 modulo 6 and the bits 4, 8 and 16 of i
        // choose the signs. For i = 10 that is wall 5 of size (1.5, 2, 1.5), with only bit 8 set,
        // thus the corner (-0.75, 1, -0.75) before the wall's turn.
        if (i % 2 == 0) {
            const Wall& l = layout[static_cast<size_t>(i / 2) % std::size(layout)];
            const Vector3 corner{(i & 4 ? 0.5f : -0.5f) * l.size.x, (i & 8 ? 0.5f : -0.5f) * l.size.y,
                                 (i & 16 ? 0.5f : -0.5f) * l.size.z};
            target = l.at + Quaternion::Euler(0, l.heading, 0) * corner +
                     Vector3(next(-2e-3f, 2e-3f), next(-2e-3f, 2e-3f), next(-2e-3f, 2e-3f));
        }
        const Vector3 d = target - from;
        // Leaves out rays too short to have a dependable direction, so there may be fewer than
        // 600; later bounds use casts.size() instead.
        if (d.Magnitude() < 0.1f) continue;
        // Every third ray ends about at its target, so a hit there hangs on the reach as well as
        // on the edge. The others go 30, enough to cross the room.
        casts.push_back({from, d.Normalized(), i % 3 == 0 ? d.Magnitude() : 30.0f});
    }
    struct Answer {
        bool any;
        const Collider* collider;
        RaycastHit hit;
    };
    auto castAll = [&](std::vector<Answer>& out) {
        out.clear();
        for (const Cast& c : casts) {
            Answer a{};
            a.any = Physics::Raycast(c.from, c.direction, a.hit, c.reach, Layers::GetMask({"Wall"}),
                                     QueryTriggerInteraction::Ignore);
            a.collider = a.hit.collider;
            out.push_back(a);
        }
    };
    // Compares the bits, not the values: with == a zero and a negative zero would pass as the
    // same.
    auto same = [](float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    auto sameVector = [&](Vector3 a, Vector3 b) {
        return same(a.x, b.x) && same(a.y, b.y) && same(a.z, b.z);
    };

    // The first round casts before any step has run, the second after the three steps at the end
    // of the first. The carrier is made and destroyed within a round, so both begin with the fixed
    // walls alone.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "leaves as they came in" : "after steps");
        std::vector<Answer> fixed, tree;
        castAll(fixed);
        castAll(fixed); // again: the answers kept
        // A body's collider on the same layer, far from every ray: the tree is walked.
        GameObject& carrier = w.Create("Carrier");
        carrier.SetLayer("Wall");
        // Rays start no higher than 4 and reach 30 at most, so they cannot meet it at 100. It
        // changes how the layer is searched and not what can be hit.
        carrier.GetTransform().SetPosition({0, 100, 0});
        carrier.AddComponent<Rigidbody>().SetIsKinematic(true);
        carrier.AddComponent<SphereCollider>();
        castAll(tree);
        int hits = 0;
        for (size_t i = 0; i < casts.size(); ++i) {
            SCOPED_TRACE(i);
            // An assertion, since comparing the hits makes sense only if both ways found one, or
            // neither did.
            ASSERT_EQ(fixed[i].any, tree[i].any);
            if (!fixed[i].any) continue;
            ++hits;
            EXPECT_EQ(fixed[i].collider, tree[i].collider);
            EXPECT_TRUE(same(fixed[i].hit.distance, tree[i].hit.distance));
            EXPECT_TRUE(sameVector(fixed[i].hit.point, tree[i].hit.point));
            EXPECT_TRUE(sameVector(fixed[i].hit.normal, tree[i].hit.normal));
        }
        // Keeps the comparison from passing emptily: over a quarter of the rays must hit
        // something, and at least one must miss.
        EXPECT_GT(hits, static_cast<int>(casts.size()) / 4);
        EXPECT_LT(hits, static_cast<int>(casts.size()));
        w.GetScene().Destroy(carrier);
        // Besides ageing the tree, the steps let the destroyed carrier leave the world; otherwise
        // the next round's "fixed" casts would already find a body on the layer.
        w.Step(3);
    }
}

// Casting against one collider ignores whatever stands in front of it, while the world's cast
// takes the nearest. The fan's surface can be hit from its front alone, which is why FanMesh's
// winding matters here.
TEST(PhysicsRaycast, AgainstOneColliderAndTheFrontOfAMesh) {
    World w(OneStepFrames());
    Fan fan = MakeFan(w, {0, 1, 0});
    GameObject& blocker = w.Create("Blocker");
    blocker.GetTransform().SetPosition({0, 3, 5});
    // A unit box from y = 2.5 to 3.5, between the start of the rays at 10 and the fan at 1.
    blocker.AddComponent<BoxCollider>();

    RaycastHit hit;
    // From above, straight through the blocker: the fan alone is hit, under it.
    ASSERT_TRUE(fan.collider->Raycast(Ray({0, 10, 5}, Vector3::down()), hit, 20));
    EXPECT_EQ(hit.collider, fan.collider);
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    // From below the surface is a back face.
    EXPECT_FALSE(fan.collider->Raycast(Ray({0, -5, 5}, Vector3::up()), hit, 20));
    EXPECT_FALSE(Physics::Raycast({0, -5, 5}, Vector3::up(), hit, 20, Layers::GetMask({"View"})));
    // Out of reach, or beside the fan.
    EXPECT_FALSE(fan.collider->Raycast(Ray({0, 10, 5}, Vector3::down()), hit, 8.9f));
    // At z = -5 the ray passes behind the apex, where the fan's plane continues but has no
    // triangle.
    EXPECT_FALSE(fan.collider->Raycast(Ray({0, 10, -5}, Vector3::down()), hit, 20));
    // The world's cast meets the blocker first.
    ASSERT_TRUE(Physics::Raycast({0, 10, 5}, Vector3::down(), hit, 20, Layers::Everything));
    EXPECT_EQ(&hit.collider->GetGameObject(), &blocker);
}

// Two colliders belong to one body, yet the hit has to name the part that was struck, and the mask
// has to be applied to that part's layer.
TEST(PhysicsRaycast, HitsTheRightPartOfABodyWithSeveralColliders) {
    World w(OneStepFrames());
    GameObject& body = w.Create("Body");
    auto& rb = body.AddComponent<Rigidbody>();
    rb.SetIsKinematic(true);
    body.AddComponent<BoxCollider>(); // around the origin
    NameTestLayers();
    GameObject& arm = w.Create("Arm", &body.GetTransform());
    arm.SetLayer("Wall");
    arm.GetTransform().SetLocalPosition({3, 0, 0});
    arm.AddComponent<SphereCollider>();
    w.Step(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({3, 5, 0}, Vector3::down(), hit, 10, Layers::Everything));
    EXPECT_EQ(&hit.collider->GetGameObject(), &arm);
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
    EXPECT_EQ(hit.GetRigidbody(), &rb);
    // The ray that just hit the arm now finds nothing: the body's object is on Default, but the
    // arm's collider is on Wall.
    EXPECT_FALSE(Physics::Raycast({3, 5, 0}, Vector3::down(), hit, 10, Layers::GetMask({"Default"})));
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::down(), hit, 10, Layers::GetMask({"Default"})));
    EXPECT_EQ(&hit.collider->GetGameObject(), &body);
}

// Bounds are asked for without a single step, so they must follow from the transform and the shape
// alone.
TEST(PhysicsColliders, WorldBoundsFollowTheTransform) {
    World w;
    GameObject& go = w.Create("Thing");
    go.GetTransform().SetPosition({1, 2, 3});
    go.GetTransform().SetLocalScale({2, 1, 1});
    go.GetTransform().SetEulerAngles({0, 90, 0});
    auto& box = go.AddComponent<BoxCollider>();
    box.SetSize({1, 2, 4});
    box.SetCenter({0, 1, 0});
    Bounds b = box.GetBounds();
    // Turned a quarter about y: local z (4) lies along world x, scaled x (2) along world z.
    EXPECT_EQ(b.center, Vector3(1, 3, 3));
    EXPECT_EQ(b.Size(), Vector3(4, 2, 2));

    auto& sphere = go.AddComponent<SphereCollider>();
    sphere.SetRadius(1);
    // A sphere stays a sphere under uneven scale: the largest factor, 2, applies to the radius on
    // all axes, giving a size of 4.
    EXPECT_EQ(sphere.GetBounds().Size(), Vector3(4, 4, 4));

    GameObject& fanObject = w.Create("Fan");
    fanObject.GetTransform().SetPosition({0, 1, 0});
    auto& mc = fanObject.AddComponent<MeshCollider>();
    mc.SetSharedMesh(FanMesh(10, 90, 9));
    Bounds fb = mc.GetBounds();
    EXPECT_NEAR(fb.Min().z, 0, 1e-4f);
    EXPECT_NEAR(fb.Max().z, 10 * std::cos(5 * Mathf::Deg2Rad), 1e-4f); // rays 10 degrees apart from -45
    EXPECT_NEAR(fb.Max().x, 10 * std::sin(45 * Mathf::Deg2Rad), 1e-4f);
    EXPECT_NEAR(fb.center.y, 1, 1e-5f);
}

TEST(PhysicsColliders, BadInputIsRefusedAndChangesNothing) {
    World w(OneStepFrames());
    // A mesh whose vertices were cut below its triangles bakes to nothing it should not.
    GameObject& fanObject = w.Create("Fan");
    auto& mc = fanObject.AddComponent<MeshCollider>();
    auto mesh = FanMesh(10, 90, 9);
    // Leaves two vertices under triangles whose indices go up to 10, so the triangles point past
    // the end when the collider takes the mesh.
    mesh->SetVertices({Vector3::zero(), Vector3::forward()});
    mc.SetSharedMesh(mesh);
    RaycastHit hit;
    // The complete fan would be hit at z = 1; a miss shows that no surface was made from the
    // broken triangles.
    EXPECT_FALSE(Physics::Raycast({0, 5, 1}, Vector3::down(), hit, 10, Layers::Everything));

    GameObject& ball = w.Create("Ball");
    auto& rb = ball.AddComponent<Rigidbody>();
    rb.SetUseGravity(false);
    ball.AddComponent<SphereCollider>();
    const float nan = std::nanf("");
    // Counted from here so that warnings caused by the mesh above do not enter the sum. The four
    // refused calls must add one each.
    int warnings = w.Logs().Count(LogLevel::Warning);
    rb.SetVelocity({nan, 0, 0});
    rb.AddForce({0, nan, 0});
    rb.SetMass(0);
    rb.SetMass(-2);
    w.Step(2);
    // A single NaN let into the solver would spread to the position, and NaN compares unequal to
    // zero.
    EXPECT_EQ(ball.GetTransform().Position(), Vector3::zero());
    EXPECT_EQ(rb.Mass(), 1.0f);
    EXPECT_EQ(w.Logs().Count(LogLevel::Warning) - warnings, 4);
}

// Counts what the world holds: fan and probe are two colliders, one body and one touching pair.
// Destroying the probe must take its collider, its body and the pair out together, for a pair left
// behind would refer to a collider that is gone.
TEST(PhysicsWorldSteps, CollidersAndBodiesLeaveTheWorldWithTheirObjects) {
    World w(OneStepFrames());
    Calls calls;
    MakeFan(w, {0, 1, 0});
    GameObject& probe = MakeProbe(w, calls, {0, 1.2f, 5});
    w.Step(1);
    PhysicsWorld& world = PhysicsWorld::Of(w.GetScene());
    EXPECT_EQ(world.ColliderCount(), 2u);
    EXPECT_EQ(world.BodyCount(), 1u);
    EXPECT_EQ(world.TouchingPairCount(), 1u);
    w.GetScene().Destroy(probe);
    w.Step(1);
    EXPECT_EQ(world.ColliderCount(), 1u);
    EXPECT_EQ(world.BodyCount(), 0u);
    EXPECT_EQ(world.TouchingPairCount(), 0u);
}

// A body switched off keeps its Bullet body for its return: it comes back where its transform is
// now, with the velocity it was given meanwhile, and one destroyed while away is gone for good.
TEST(PhysicsWorldSteps, BodyBackFromAwayMovesFromWhereItIsNow) {
    World w(OneStepFrames());
    GameObject& crate = w.Create("Crate");
    auto& rb = crate.AddComponent<Rigidbody>();
    rb.SetUseGravity(false);
    crate.AddComponent<BoxCollider>();
    rb.SetVelocity({0, 0, 1});
    w.Step(2);
    PhysicsWorld& world = PhysicsWorld::Of(w.GetScene());
    crate.SetActive(false);
    w.Step(1);
    EXPECT_EQ(world.ColliderCount(), 0u);
    EXPECT_EQ(world.BodyCount(), 0u);
    // The Rigidbody answers for its velocity even though the world counts no body at this point.
    EXPECT_NEAR(rb.Velocity().z, 1.0f, 1e-4f); // kept while away
    // Position and velocity are both replaced while the body is away; the return must use these
    // and not the values it left with.
    rb.SetPosition({5, 0, 0});
    rb.SetVelocity({0, 2, 0});
    crate.SetActive(true);
    w.Step(1);
    EXPECT_EQ(world.ColliderCount(), 1u);
    EXPECT_EQ(world.BodyCount(), 1u);
    EXPECT_NEAR(crate.GetTransform().Position().x, 5.0f, 1e-4f);
    // One step at 2 a second moves it 0.04 up. The zero in z below shows that the old velocity of
    // 1 along z did not come back.
    EXPECT_NEAR(crate.GetTransform().Position().y, 2.0f * Time::FixedDeltaTime(), 1e-4f);
    EXPECT_NEAR(crate.GetTransform().Position().z, 0.0f, 1e-4f);

    crate.SetActive(false);
    // Destroyed while switched off, when only the copy kept for its return is left. The counts of
    // 1 after a new crate arrives show that nothing of the old one slipped back in.
    w.GetScene().Destroy(crate);
    w.Step(1);
    GameObject& next = w.Create("Next");
    next.AddComponent<Rigidbody>();
    next.AddComponent<BoxCollider>();
    w.Step(1);
    EXPECT_EQ(world.ColliderCount(), 1u);
    EXPECT_EQ(world.BodyCount(), 1u);
}

// Bodies prepared while their group is off stay out of everything until it comes on; then they
// take part from where they are, and one destroyed unused goes cleanly.
TEST(PhysicsWorldSteps, PreparedGroupTakesPartOnlyOnceSwitchedOn) {
    World w(OneStepFrames());
    GameObject& floor = w.Create("Floor");
    floor.GetTransform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<BoxCollider>().SetSize({20, 1, 20});
    GameObject& group = w.Create("Shards");
    // Switched off before its children are made, so their colliders and bodies are created
    // inactive and do not enter the world on the way.
    group.SetActive(false);
    std::vector<GameObject*> shards;
    for (int i = 0; i < 3; ++i) {
        GameObject& s = w.Create("Shard", &group.GetTransform());
        s.GetTransform().SetPosition({static_cast<float>(i) * 2, 1, 0});
        s.AddComponent<BoxCollider>().SetSize({0.5f, 0.5f, 0.5f});
        s.AddComponent<Rigidbody>();
        shards.push_back(&s);
    }
    GameObject& spare = w.Create("Spare", &group.GetTransform());
    // A collider without a body, so preparing has to cope with both kinds.
    spare.AddComponent<BoxCollider>();
    w.Step(1);
    PhysicsWorld& world = PhysicsWorld::Of(w.GetScene());
    // Called while the group is still off. It may get things ready, but the counts, the ray and
    // the height checked below must stay as if the shards were not there.
    world.Prepare(group);
    w.Step(20);
    EXPECT_EQ(world.ColliderCount(), 1u);
    EXPECT_EQ(world.BodyCount(), 0u);
    RaycastHit hit;
    // The ray goes straight down through the place of the first shard at y = 1, so a prepared
    // shape that could already be hit would stop it.
    ASSERT_TRUE(Physics::Raycast(Ray({0, 5, 0}, {0, -1, 0}), hit, 10));
    EXPECT_EQ(&hit.collider->GetGameObject(), &floor); // not the parked shard above it
    EXPECT_NEAR(shards[0]->GetTransform().Position().y, 1.0f, 1e-5f);

    w.GetScene().Destroy(spare);
    // Moved after it was prepared: it must fall from 3, so the pose taken at preparation may not
    // be used at the switch.
    shards[1]->GetTransform().SetPosition({2, 3, 0});
    group.SetActive(true);
    w.RunFor(2.0f);
    // The floor and three shards; the spare was destroyed before it was ever switched on.
    EXPECT_EQ(world.ColliderCount(), 4u);
    EXPECT_EQ(world.BodyCount(), 3u);
    for (GameObject* s : shards)
        EXPECT_NEAR(s->GetTransform().Position().y, 0.25f, 0.03f) << s->GetTransform().Position().x;
    EXPECT_NEAR(shards[1]->GetTransform().Position().x, 2.0f, 1e-3f);
}

// Many groups prepared in one call take part exactly as when each is prepared alone (the game
// prepares every pane's shards at once); bodies leaving from the middle of the world's moving ones
// and coming back leave the others moving as before.
TEST(PhysicsWorldSteps, GroupsPreparedTogetherStepAsGroupsPreparedOneByOne) {
    auto run = [](bool together) {
        World w(OneStepFrames());
        GameObject& floor = w.Create("Floor");
        floor.GetTransform().SetPosition({0, -0.5f, 0});
        floor.AddComponent<BoxCollider>().SetSize({40, 1, 40});
        std::vector<GameObject*> groups, shards;
        for (int g = 0; g < 5; ++g) {
            GameObject& group = w.Create("Shards");
            group.SetActive(false);
            for (int i = 0; i < 4; ++i) {
                GameObject& s = w.Create("Shard", &group.GetTransform());
                // Groups stand 3 apart and do not meet. Inside a group the boxes are 0.5 high at a
                // spacing of 0.6, so a gap of 0.1 closes as they fall and the result depends on
                // how the contacts are solved.
                s.GetTransform().SetPosition(
                    {static_cast<float>(g) * 3, 1.0f + 0.6f * static_cast<float>(i), 0});
                s.AddComponent<BoxCollider>().SetSize({0.5f, 0.5f, 0.5f});
                s.AddComponent<Rigidbody>();
                shards.push_back(&s);
            }
            groups.push_back(&group);
        }
        w.Step(1);
        PhysicsWorld& world = PhysicsWorld::Of(w.GetScene());
        if (together) {
            world.Prepare(groups);
        } else {
            for (GameObject* g : groups)
                world.Prepare(*g);
        }
        for (GameObject* g : groups)
            g->SetActive(true);
        w.Step(10);
        // The second of five groups, so its bodies have others before and after them; how the gap
        // is filled must not disturb the motion of the rest.
        groups[1]->SetActive(false); // out of the middle of the moving bodies
        groups[3]->SetActive(false);
        w.Step(10);
        groups[3]->SetActive(true);
        w.Step(100);
        std::vector<Vector3> at;
        for (GameObject* s : shards)
            at.push_back(s->GetTransform().Position());
        // Group 3 came back and group 1 did not: 4 groups of 4 shards.
        EXPECT_EQ(world.BodyCount(), 16u);
        return at;
    };
    const std::vector<Vector3> alone = run(false), together = run(true);
    ASSERT_EQ(alone.size(), together.size());
    for (size_t i = 0; i < alone.size(); ++i) {
        // Entries run group by group, so i / 4 is the group and i % 4 the height within its stack.
        SCOPED_TRACE(i);
        EXPECT_EQ(alone[i].x, together[i].x);
        EXPECT_EQ(alone[i].y, together[i].y);
        EXPECT_EQ(alone[i].z, together[i].z);
        // Group 1 was switched off in mid-fall and stayed there, so it is left out. A settled
        // stack has its top centre at about 0.25 + 3 x 0.5 = 1.75, well below the limit, from a
        // start at 2.8.
        if (i / 4 != 1) {
            EXPECT_LT(alone[i].y, 2.6f) << "fell on the stack below it";
        }
    }
}

TEST(MeshForColliders, RefusesBadTrianglesAndComputesNormalsAndBounds) {
    World w;
    // Two steps give the apex and three arc points, and two triangles of three indices each. The
    // middle arc point lies straight ahead, so the largest z is the full radius of 2.
    auto mesh = FanMesh(2, 90, 2);
    EXPECT_EQ(mesh->Vertices().size(), 4u);
    EXPECT_EQ(mesh->Triangles().size(), 6u);
    for (const Vector3& n : mesh->Normals())
        EXPECT_EQ(n, Vector3::up());
    EXPECT_NEAR(mesh->GetBounds().Max().z, 2, 1e-5f);
    uint64_t version = mesh->Version();
    // Two indices make no whole triangle, and in the next call 9 is past the four vertices. Each
    // refusal returns false, logs one error and keeps the old triangles and the version.
    EXPECT_FALSE(mesh->SetTriangles({0, 1}));
    EXPECT_FALSE(mesh->SetTriangles({0, 1, 9}));
    EXPECT_EQ(mesh->Triangles().size(), 6u);
    EXPECT_EQ(mesh->Version(), version);
    EXPECT_EQ(w.Logs().Count(LogLevel::Error), 2);
}

} // namespace
