#include "TheArena.h"
#include "host/core/Layers.h"
#include "host/physics/Physics.h"
#include "host/testing/World.h"
#include "scene/GameLayers.h"
#include "scene/GameScene.h"

#include <gtest/gtest.h>

using host::Layers;

namespace {

TEST(GameLayers, TheSceneNamesTheGameLayersAndASecondBuildChangesNothing) {
    host::testing::World w;
    Layers::ResetUserLayers(); // test worlds name the game's layers themselves; the scene must too
    GameScene::Build(w.GetScene(), TheArena());
    for (const char* name :
         {"Character Controller", "SeaTrigger", "FOV", "Laser", "Wall", "GameCube", "GameCubeFalling",
          "Player", "Spawner", "Gap", "ViewProbe", "Default", "Ignore Raycast"}) {
        SCOPED_TRACE(name);
        int l = Layers::NameToLayer(name);
        ASSERT_GE(l, 0);
        EXPECT_EQ(Layers::LayerToName(l), name);
    }
    EXPECT_EQ(Layers::GetMask({"FOV", "Nope"}), 1u << Layers::NameToLayer("FOV"));
    // A view surface and the view probes meet each other and nothing else.
    EXPECT_EQ(host::Physics::LayerCollisionMask(Layers::NameToLayer("FOV")), Layers::GetMask({"ViewProbe"}));
    EXPECT_EQ(host::Physics::LayerCollisionMask(Layers::NameToLayer("ViewProbe")), Layers::GetMask({"FOV"}));
    // The others still meet as before.
    EXPECT_TRUE(host::Physics::LayerCollisionMask(Layers::NameToLayer("Character Controller")) &
                Layers::GetMask({"Character Controller", "SeaTrigger", "Laser", "Wall", "Default"}));
    const int errors = w.Logs().Count(host::LogLevel::Error);
    GameLayers::Define();
    EXPECT_EQ(w.Logs().Count(host::LogLevel::Error), errors);
}

} // namespace
