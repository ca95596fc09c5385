// The hazards of the game's own arena, built from its layout: where they stand, how the nav mesh
// treats the water, and what every level starts with after the last one left them broken.

#include "TheArena.h"
#include "characters/Player.h"
#include "flow/GameManager.h"
#include "framework/DataManager.h"
#include "hazards/Glass.h"
#include "hazards/Laser.h"
#include "hazards/ObstaclePrefab.h"
#include "hazards/PunchButton.h"
#include "host/core/Layers.h"
#include "host/core/Scene.h"
#include "host/navigation/NavigationSystem.h"
#include "host/physics/Collider.h"
#include "host/physics/Rigidbody.h"
#include "host/testing/World.h"
#include "level/LevelManager.h"
#include "scene/GameScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using QVEngine::Scripts::Managers::DataManager;
using QVEngine::Scripts::Managers::GameManager;

struct Arena {
    host::testing::World w{OneStepAFrame()};
    GameBuild b;
    LevelManager& levels;

    explicit Arena(const LevelLayout& layout = TheArena())
        : b(GameScene::Build(w.GetScene(), layout)), levels(*b.levelManager.Get()) {}

    void EnterLevel(int level) {
        DataManager::Instance()->Level = level;
        GameManager::Instance()->SwitchState("Loadout");
        w.RunFor(0.15f); // the panes and obstacles are back 0.1 s after the entry
    }
};

bool InArea(host::Vector3 p, const LevelLayout::Pad& area, float margin) {
    return std::fabs(p.x - area.position.x) < area.size.x / 2 + margin &&
           std::fabs(p.z - area.position.z) < area.size.y / 2 + margin;
}

// True when the walk along `corners` passes over the area, sampled every 10 cm.
bool Crosses(const std::vector<host::Vector3>& corners, const LevelLayout::Pad& area) {
    for (size_t i = 0; i + 1 < corners.size(); ++i) {
        const float length = host::Vector3::Distance(corners[i], corners[i + 1]);
        for (float t = 0; t <= length; t += 0.1f)
            if (InArea(corners[i] + (corners[i + 1] - corners[i]) * (t / std::max(length, 1e-4f)), area, 0))
                return true;
    }
    return false;
}

TEST(HazardsBuilder, TheArenaHasEnoughObstaclesForEveryLevelAndEachHazardIsListed) {
    Arena a;
    const LevelLayout& layout = TheArena();
    ASSERT_GE(layout.obstacles.size(), 20u) << "the start screen leaves out up to 18 and keeps two";
    ASSERT_EQ(a.levels.Obstacles.size(), layout.obstacles.size());
    for (const auto& ref : a.levels.Obstacles) {
        const host::GameObject& o = ref->GetGameObject();
        EXPECT_EQ(o.Layer(), host::Layers::NameToLayer("GameCube")) << "only these fire a punch pad";
        ASSERT_TRUE(ref->_rigidbody.Get());
        EXPECT_FALSE(ref->_rigidbody->IsKinematic());
    }
    ASSERT_EQ(a.levels.Glasses.size(), layout.glasses.size());
    for (const auto& g : a.levels.Glasses)
        EXPECT_EQ(g->_glasses.size(),
                  static_cast<size_t>(layout.glassShards.columns * layout.glassShards.rows));
    ASSERT_TRUE(a.levels.Laser.Get());
    EXPECT_FALSE(a.levels.Laser->IsOn());
    EXPECT_EQ(a.b.punchPads.size(), layout.punchPads.size());
}

// A bot's path from one side of a pool to the other goes round it, unless the pool has a way in:
// the arena's own pools have none, so bots drown only when something knocks them in.
TEST(HazardsBuilder, BotsPathsKeepOutOfWaterWithoutAWayIn) {
    LevelLayout opened = TheArena();
    for (LevelLayout::Water& water : opened.water)
        water.wayIn = true;
    for (const LevelLayout* layout : std::vector<const LevelLayout*>{&TheArena(), &opened}) {
        Arena a(*layout);
        a.w.Step();
        host::NavigationSystem& nav = a.w.GetScene().GetSystem<host::NavigationSystem>();
        ASSERT_FALSE(layout->water.empty());
        for (const LevelLayout::Water& water : layout->water) {
            SCOPED_TRACE(water.wayIn ? "with a way in" : "without a way in");
            const LevelLayout::Pad& area = water.area;
            const host::Vector3 from = area.position - host::Vector3(0, 0, area.size.y / 2 + 1.5f);
            const host::Vector3 to = area.position + host::Vector3(0, 0, area.size.y / 2 + 1.5f);
            std::vector<host::Vector3> corners;
            ASSERT_TRUE(nav.FindPath(from, to, corners));
            EXPECT_EQ(Crosses(corners, area), water.wayIn);
            if (!water.wayIn) {
                for (const host::Vector3& c : corners)
                    EXPECT_FALSE(InArea(c, area, 0.4f)) << "a bot's probe would touch the water";
            }
        }
    }
}

// The level before left everything as play leaves it: panes broken, obstacles pushed about, the
// beam on and the pads fired. The next level's start screen puts all of it back.
TEST(HazardsBuilder, EveryLevelStartsWithTheLaserOffThePanesWholeAndTheObstaclesAtTheirStartPoses) {
    Arena a;
    const LevelLayout& layout = TheArena();
    a.EnterLevel(10);
    for (const auto& o : a.levels.Obstacles)
        ASSERT_TRUE(o->GetGameObject().ActiveSelf()) << "level 10 has every obstacle";
    GameManager::Instance()->SwitchState("GameInProgress");
    a.w.Step();

    for (const auto& g : a.levels.Glasses)
        g->Break(g->GetTransform().Position() + host::Vector3(0, 0, -1));
    for (size_t i = 0; i < a.levels.Obstacles.size(); ++i) {
        host::Rigidbody& body = *a.levels.Obstacles[i]->_rigidbody.Get();
        body.SetVelocity({3, 2, static_cast<float>(i % 3) - 1});
        body.SetAngularVelocity({0, 4, 2});
    }
    // An obstacle lands on every pad, and the player's runner stands on the laser's button.
    for (size_t i = 0; i < layout.punchPads.size(); ++i)
        a.levels.Obstacles[i]->_rigidbody->SetPosition(layout.punchPads[i].pad.position +
                                                       host::Vector3(0, 0.5f, 0));
    Player& runner = *a.b.player.Get();
    ASSERT_TRUE(a.w.RunUntil(
        [&] {
            runner.GetComponent<host::Rigidbody>()->SetPosition(layout.laser->button.position);
            runner.GetComponent<host::Rigidbody>()->SetVelocity({});
            return a.levels.Laser->IsOn();
        },
        2));
    for (const auto& pad : a.b.punchPads)
        EXPECT_FALSE(pad->IsArmed());
    for (const auto& g : a.levels.Glasses)
        ASSERT_TRUE(g->IsBroken());

    GameManager::Instance()->SwitchState("GameOver");
    a.w.Step();
    a.EnterLevel(10);
    EXPECT_FALSE(a.levels.Laser->IsOn());
    EXPECT_EQ(a.levels.Laser->_enabledButton->GetTransform().LocalPosition(), host::Vector3());
    for (const auto& g : a.levels.Glasses) {
        EXPECT_FALSE(g->IsBroken());
        EXPECT_TRUE(g->GetComponent<host::Collider>()->Enabled());
        EXPECT_TRUE(g->_obstacle->ActiveSelf());
    }
    for (const auto& pad : a.b.punchPads)
        EXPECT_TRUE(pad->IsArmed());
    for (size_t i = 0; i < layout.obstacles.size(); ++i) {
        SCOPED_TRACE("obstacle " + std::to_string(i));
        const host::Transform& t = a.levels.Obstacles[i]->GetTransform();
        EXPECT_LT(host::Vector3::Distance(t.Position(), layout.obstacles[i].position), 0.05f);
        EXPECT_GT(std::abs(host::Quaternion::Dot(
                      t.Rotation(), host::Quaternion::Euler(0, layout.obstacles[i].rotationY, 0))),
                  0.999f);
    }
}

} // namespace
