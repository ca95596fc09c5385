// Triggers never push anything, so where they are must not change where the solid bodies end up,
// to the last bit: a coin appearing or a view probe crossing a floor once nudged runners by a
// centimetre, and a replay or a trace compared across such a change parted for good.

#include "host/core/Component.h"
#include "host/core/GameObject.h"
#include "host/physics/BoxCollider.h"
#include "host/physics/CapsuleCollider.h"
#include "host/physics/Rigidbody.h"
#include "host/physics/SphereCollider.h"
#include "host/testing/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace host;

namespace {

struct Pose {
    Vector3 position;
    Quaternion rotation;
};

enum class Extra { None, StaticZone, MovingZone, ZoneThatGoes };

// Three heaps of crates and balls dropped onto a floor and into each other, with a capsule rolling
// through them; `extra` adds triggers over the heaps in one way or another.
std::vector<Pose> Settle(Extra extra) {
    host::testing::World world;
    GameObject& floor = world.Create("Floor");
    floor.GetTransform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<BoxCollider>().SetSize({40, 1, 40});

    std::vector<GameObject*> solids;
    for (int heap = 0; heap < 3; ++heap) {
        for (int i = 0; i < 7; ++i) {
            GameObject& o = world.Create("Piece");
            const float x = heap * 6.0f - 6.0f + 0.23f * (i % 3), z = 0.17f * (i % 2);
            o.GetTransform().SetPosition({x, 0.6f + 1.1f * i, z});
            o.GetTransform().SetRotation(Quaternion::Euler(7.0f * i, 13.0f * i, 3.0f * heap));
            if (i % 3 == 2)
                o.AddComponent<SphereCollider>().SetRadius(0.45f);
            else
                o.AddComponent<BoxCollider>();
            o.AddComponent<Rigidbody>();
            solids.push_back(&o);
        }
    }
    GameObject& roller = world.Create("Roller");
    roller.GetTransform().SetPosition({-10, 0.6f, 0.2f});
    roller.AddComponent<CapsuleCollider>().SetRadius(0.5f);
    roller.AddComponent<Rigidbody>().SetVelocity({6, 0, 0});
    solids.push_back(&roller);

    // A moving solid that passes close by the heaps: the pairs it leaves behind wake what they met
    // for as long as they last.
    GameObject& sweeper = world.Create("Sweeper");
    sweeper.AddComponent<BoxCollider>().SetSize({0.5f, 0.5f, 0.5f});
    sweeper.AddComponent<Rigidbody>().SetIsKinematic(true);

    GameObject* zone = nullptr;
    if (extra != Extra::None) {
        zone = &world.Create("Zone");
        zone->GetTransform().SetPosition({-3, 2, 0});
        BoxCollider& box = zone->AddComponent<BoxCollider>();
        box.SetSize({8, 4, 3});
        box.SetIsTrigger(true);
        if (extra == Extra::MovingZone) zone->AddComponent<Rigidbody>().SetIsKinematic(true);
        // Triggers on every heap's top, and ones meeting the floor alone.
        for (int heap = 0; heap < 3; ++heap) {
            GameObject& cap = world.Create("Cap");
            cap.GetTransform().SetPosition({heap * 6.0f - 6.0f, 4, 0});
            SphereCollider& s = cap.AddComponent<SphereCollider>();
            s.SetRadius(1.5f);
            s.SetIsTrigger(true);
            GameObject& mat = world.Create("Mat");
            mat.GetTransform().SetPosition({heap * 6.0f - 3.0f, 0, 5});
            BoxCollider& m = mat.AddComponent<BoxCollider>();
            m.SetIsTrigger(true);
        }
    }
    for (int step = 0; step < 400; ++step) {
        sweeper.GetTransform().SetPosition({-12 + 0.06f * step, 0.3f, 2.5f + 0.4f * std::sin(0.1f * step)});
        if (zone && extra == Extra::MovingZone) zone->GetTransform().SetPosition({-3 + 0.08f * step, 2, 0});
        if (zone && extra == Extra::ZoneThatGoes && step == 40) {
            host::Destroy(*zone);
            zone = nullptr;
        }
        world.Step();
    }
    std::vector<Pose> poses;
    for (GameObject* o : solids)
        poses.push_back({o->GetTransform().Position(), o->GetTransform().Rotation()});
    return poses;
}

bool SameBits(const Pose& a, const Pose& b) {
    return std::memcmp(&a.position, &b.position, sizeof a.position) == 0 &&
           std::memcmp(&a.rotation, &b.rotation, sizeof a.rotation) == 0;
}

TEST(PhysicsSolveOrder, TriggersLeaveTheSolidBodiesWhereTheyWouldBe) {
    const std::vector<Pose> plain = Settle(Extra::None);
    // The heaps did touch: a crate that fell through or never met another would prove nothing.
    // Pieces that met on the way down ended spread over the floor, some resting on others.
    ASSERT_GT(plain[1].position.y, 1.2f);
    for (Extra extra : {Extra::StaticZone, Extra::MovingZone, Extra::ZoneThatGoes}) {
        const std::vector<Pose> with = Settle(extra);
        ASSERT_EQ(with.size(), plain.size());
        for (size_t i = 0; i < plain.size(); ++i)
            EXPECT_TRUE(SameBits(plain[i], with[i]))
                << "body " << i << " with triggers of kind " << static_cast<int>(extra) << " at ("
                << with[i].position.x << ", " << with[i].position.y << ", " << with[i].position.z
                << ") against (" << plain[i].position.x << ", " << plain[i].position.y << ", "
                << plain[i].position.z << ")";
    }
}

} // namespace
