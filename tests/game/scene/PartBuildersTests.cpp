// The builders of the arena's parts take every size from the layout: a layout with other sizes
// gives parts of those sizes, so that what the arena file says is what the game plays.

#include "TheArena.h"
#include "characters/HunterAnimationController.h"
#include "characters/Player.h"
#include "hazards/Glass.h"
#include "hazards/PunchButton.h"
#include "hazards/Puncher.h"
#include "host/core/Scene.h"
#include "host/navigation/NavMeshAgent.h"
#include "host/physics/BoxCollider.h"
#include "host/physics/CapsuleCollider.h"
#include "host/physics/Rigidbody.h"
#include "host/physics/SphereCollider.h"
#include "host/testing/World.h"
#include "scene/GameLayers.h"
#include "scene/HunterBuilder.h"
#include "scene/PadBuilder.h"
#include "scene/PaneBuilder.h"
#include "scene/RunnerBuilder.h"

#include <gtest/gtest.h>

namespace {

using host::Vector3;

// Builds each part in a fresh World from the arena's layout values with some sizes changed, then
// reads the finished components back and compares them with numbers worked out by hand. Each test
// defines the game layers before it builds anything, and changes copies of the layout's sections,
// so the one arena shared by the tests stays as it was read. Child looks through direct children
// only. On a miss it records a failure and hands back the parent, so the caller still holds a live
// object and the test goes on to its end.
host::GameObject& Child(host::GameObject& parent, const char* name) {
    for (int i = 0; i < parent.GetTransform().ChildCount(); ++i) {
        host::GameObject& c = parent.GetTransform().GetChild(i)->GetGameObject();
        if (c.Name() == name) return c;
    }
    ADD_FAILURE() << "no child " << name << " under " << parent.Name();
    return parent;
}

TEST(PartBuilders, TheRunnersBodyProbesAndLabelAreTheLayouts) {
    GameLayers::Define();
    host::testing::World w;
    LevelLayout::Runner r = TheArena().runner;
    r.height = 1.6f;
    r.radius = 0.5f;
    r.probeRadius = 0.25f;
    r.seaProbeRadius = 0.2f;
    r.labelHeight = 2;
    r.labelScale = 0.01f;
    r.mass = 60;
    host::GameObject& templates = w.Create("Templates");
    // Switched off before the build, so the runner is made as an inactive template to copy from
    // and not as a live player.
    templates.SetActive(false);
    host::GameObject& root = RunnerBuilder::Template(w.GetScene(), templates.GetTransform(), r);
    host::GameObject& character = Child(root, "Character");

    const auto* body = character.GetComponent<host::CapsuleCollider>();
    // Stops the test here on a missing collider, since the next lines read through the pointer.
    ASSERT_TRUE(body);
    EXPECT_EQ(body->Radius(), 0.5f);
    EXPECT_EQ(body->Height(), 1.6f);
    // Half of the height 1.6 is 0.8, which puts the capsule's lowest point at y = 0.
    EXPECT_EQ(body->Center(), Vector3(0, 0.8f, 0)) << "standing on its feet";
    EXPECT_EQ(character.GetComponent<host::Rigidbody>()->Mass(), 60);
    // The speed is not changed above, so this compares with whatever the arena file gives.
    EXPECT_EQ(character.GetComponent<Player>()->_currentMoveSpeed, r.moveSpeed);

    const auto* probe = Child(character, "FovProbe").GetComponent<host::CapsuleCollider>();
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->Radius(), 0.25f);
    // The probe has a radius of its own but borrows the runner's height.
    EXPECT_EQ(probe->Height(), 1.6f) << "as tall as the body";
    EXPECT_TRUE(probe->IsTrigger());

    host::GameObject& sea = Child(character, "SeaProbe");
    EXPECT_EQ(sea.GetComponent<host::SphereCollider>()->Radius(), 0.2f);
    // The centre is one radius up, 0.2, so the sphere's lowest point is at y = 0.
    EXPECT_EQ(sea.GetTransform().LocalPosition(), Vector3(0, 0.2f, 0)) << "resting on the floor";

    host::GameObject& label = Child(character, "NameCanvas");
    EXPECT_EQ(label.GetTransform().LocalPosition(), Vector3(0, 2, 0));
    EXPECT_EQ(label.GetTransform().LocalScale(), Vector3(0.01f, 0.01f, 0.01f));
}

TEST(PartBuilders, ThePanesShardsAndThePadsFistAreTheLayouts) {
    GameLayers::Define();
    host::testing::World w;
    LevelLayout::HazardShapes shapes = TheArena().hazardShapes;
    shapes.glass.shardFill = 0.5f;
    shapes.glass.shardThickness = 0.25f;
    shapes.punchPad.fistSize = {0.4f, 0.6f, 0.6f};
    shapes.punchPad.fistRest = 0.3f;
    shapes.punchPad.fistHeight = 1.4f;
    shapes.punchPad.areaHeight = 0.3f;

    LevelLayout::GlassShards grid = TheArena().glassShards;
    grid.columns = 2;
    grid.rows = 1;
    host::GameObject& place = w.Create("Glass Place");
    Glass& glass = PaneBuilder::Build(w.GetScene(), place.GetTransform(), {4, 2, 0.2f}, grid, shapes.glass);
    // Two columns by one row give two shards; the size must hold before they are indexed.
    ASSERT_EQ(glass._glasses.size(), 2u);
    // A 4 x 2 pane in 2 columns and 1 row has 2 x 2 cells. A fill of 0.5 makes each shard 1 x 1,
    // and a thickness of 0.25 is a share of the pane's 0.2, which gives 0.05.
    EXPECT_EQ(glass._glasses[0]->GetTransform().LocalScale(), Vector3(1, 1, 0.05f)) << "half a 2 x 2 cell";
    // The cells' centres are at x = -1 and x = 1 about the pane's middle, and shard 1 is the
    // right-hand one.
    EXPECT_EQ(glass._glasses[1]->GetTransform().LocalPosition(), Vector3(1, 0, 0));

    LevelLayout::PunchPad pad;
    pad.pad = {{0, 0, 0}, {1, 1}};
    pad.puncherPosition = {5, 0, 0};
    pad.puncherHeading = -90;
    pad.reach = 2;
    pad.duration = 0.2f;
    host::GameObject& padPlace = w.Create("Pad");
    host::GameObject& machines = w.Create("Punchers");
    PunchButton& button = PadBuilder::Build(w.GetScene(), padPlace.GetTransform(), machines.GetTransform(),
                                            "Puncher 0", pad, shapes.punchPad);
    // The pad's 1 x 1 gives x and z; the height comes from areaHeight.
    EXPECT_EQ(button.GetComponent<host::BoxCollider>()->Size(), Vector3(1, 0.3f, 1));
    Puncher& fist = *button._puncher;
    // The rest of 0.3 plus half of the fist's length, 0.4 / 2 = 0.2, gives 0.5, on the negative x
    // side of its parent.
    EXPECT_EQ(fist.GetTransform().LocalPosition(), Vector3(-0.5f, 0, 0)) << "its rest and half its length";
    // The fist's own local y is 0, so its height of 1.4 comes from what it hangs under. The world
    // position is worked out through the parents, hence the tolerance.
    EXPECT_NEAR(fist.GetTransform().Position().y, 1.4f, 1e-5f);
    EXPECT_EQ(fist.GetTransform().LocalScale(), shapes.punchPad.fistSize);
    // 2 + 0.4 / 2 = 2.2.
    EXPECT_EQ(fist._maxLeftPoint, 2.2f) << "the reach and half its length";
}

TEST(PartBuilders, TheMonstersTouchIsTheLayouts) {
    GameLayers::Define();
    host::testing::World w;
    LevelLayout::Hunter values = TheArena().hunter;
    values.touchRadius = 1.5f;
    values.touchHeight = 0.9f;
    host::GameObject& arena = w.Create("Arena");
    HunterAnimationController& hunter =
        HunterBuilder::Build(w.GetScene(), arena.GetTransform(), values, {3, 0, 4});
    EXPECT_FALSE(hunter.GetGameObject().ActiveSelf()) << "until the start screen lets it in";
    EXPECT_EQ(hunter.GetTransform().Position(), Vector3(3, 0, 4));
    const auto* touch = hunter.GetComponent<host::SphereCollider>();
    EXPECT_EQ(touch->Radius(), 1.5f);
    // The height is taken as it is and not worked out from the radius: with 0.9 and 1.5 the sphere
    // reaches 0.6 below the monster's origin.
    EXPECT_EQ(touch->Center(), Vector3(0, 0.9f, 0));
}

} // namespace
