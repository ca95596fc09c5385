#include <gtest/gtest.h>

#include "host/physics/BoxCollider.h"
#include "host/physics/Rigidbody.h"
#include "host/testing/World.h"

#include <vector>

namespace host {
namespace {

class StayCounter final : public Component {
public:
    int stays = 0, exits = 0;
    void OnTriggerStay(Collider&) override { ++stays; }
    void OnTriggerExit(Collider&) override { ++exits; }
};

// Bodies at rest sleep to save the solver's work; what touches or pushes them must still see them.
TEST(PhysicsSleep, RestingBodyStaysInTriggersAndWakesWhenMoved) {
    testing::World world;
    GameObject& floor = world.Create("Floor");
    floor.GetTransform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<BoxCollider>().SetSize({20, 1, 20});
    GameObject& zone = world.Create("Zone");
    zone.GetTransform().SetPosition({0, 1, 0});
    BoxCollider& zoneBox = zone.AddComponent<BoxCollider>();
    zoneBox.SetSize({4, 2, 4});
    zoneBox.SetIsTrigger(true);
    StayCounter& counter = zone.AddComponent<StayCounter>();
    GameObject& crate = world.Create("Crate");
    crate.GetTransform().SetPosition({0, 0.5f, 0});
    crate.AddComponent<BoxCollider>();
    Rigidbody& rb = crate.AddComponent<Rigidbody>();

    world.RunFor(5.0f); // long past the time a body takes to fall asleep
    const int before = counter.stays;
    world.RunFor(1.0f);
    EXPECT_EQ(counter.stays - before, 50); // one stay a step, asleep or not
    EXPECT_EQ(counter.exits, 0);

    // Set moving by game code, it moves.
    rb.SetVelocity({5, 0, 0});
    world.RunFor(1.0f);
    EXPECT_GT(crate.GetTransform().Position().x, 2.0f);
    EXPECT_EQ(counter.exits, 1);

    // Pushed while asleep by a force, it moves too.
    world.RunFor(5.0f);
    const float x = crate.GetTransform().Position().x;
    rb.AddForce({0, 0, 2000}, ForceMode::Impulse);
    world.RunFor(0.5f);
    EXPECT_GT(crate.GetTransform().Position().z, 1.0f);
    EXPECT_NEAR(crate.GetTransform().Position().x, x, 0.5f);
}

// A kinematic body walked into a sleeping one pushes it.
TEST(PhysicsSleep, KinematicBodyWakesWhatItWalksInto) {
    testing::World world;
    GameObject& floor = world.Create("Floor");
    floor.GetTransform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<BoxCollider>().SetSize({20, 1, 20});
    GameObject& crate = world.Create("Crate");
    crate.GetTransform().SetPosition({0, 0.5f, 0});
    crate.AddComponent<BoxCollider>();
    crate.AddComponent<Rigidbody>();
    GameObject& pusher = world.Create("Pusher");
    pusher.GetTransform().SetPosition({-3, 0.5f, 0});
    pusher.AddComponent<BoxCollider>();
    pusher.AddComponent<Rigidbody>().SetIsKinematic(true);
    world.RunFor(5.0f);
    for (int i = 0; i < 120; ++i) {
        pusher.GetTransform().SetPosition({-3 + 0.05f * static_cast<float>(i), 0.5f, 0});
        world.Step();
    }
    EXPECT_GT(crate.GetTransform().Position().x, 2.0f);
}

// Level geometry moved from under a sleeping body lets it fall.
TEST(PhysicsSleep, SleeperFallsWhenTheFloorIsMovedAway) {
    testing::World world;
    GameObject& floor = world.Create("Trapdoor");
    floor.GetTransform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<BoxCollider>().SetSize({4, 1, 4});
    GameObject& crate = world.Create("Crate");
    crate.GetTransform().SetPosition({0, 0.5f, 0});
    crate.AddComponent<BoxCollider>();
    crate.AddComponent<Rigidbody>();
    world.RunFor(5.0f);
    EXPECT_NEAR(crate.GetTransform().Position().y, 0.5f, 0.05f);
    floor.GetTransform().SetPosition({10, -0.5f, 0});
    world.RunFor(1.0f);
    EXPECT_LT(crate.GetTransform().Position().y, -2.0f);
}

// A sleeping body falls when what it rests on goes: level geometry switched off, or a body below.
TEST(PhysicsSleep, SleeperFallsWhenWhatItRestsOnGoes) {
    struct Case {
        const char* name;
        bool supportIsABody;
    };
    for (const Case& c : {Case{"static block deactivated", false}, Case{"crate below deactivated", true}}) {
        SCOPED_TRACE(c.name);
        testing::World world;
        GameObject& ground = world.Create("Ground");
        ground.GetTransform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<BoxCollider>().SetSize({20, 1, 20});
        GameObject& support = world.Create("Support");
        support.GetTransform().SetPosition({0, 0.5f, 0});
        support.AddComponent<BoxCollider>();
        if (c.supportIsABody) support.AddComponent<Rigidbody>();
        GameObject& crate = world.Create("Crate");
        crate.GetTransform().SetPosition({0, 1.5f, 0});
        crate.AddComponent<BoxCollider>();
        crate.AddComponent<Rigidbody>();
        world.RunFor(5.0f);
        EXPECT_NEAR(crate.GetTransform().Position().y, 1.5f, 0.05f);
        support.SetActive(false);
        world.RunFor(1.0f);
        EXPECT_NEAR(crate.GetTransform().Position().y, 0.5f, 0.05f);
    }
}

} // namespace
} // namespace host
