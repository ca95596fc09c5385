// Any bytes as an arena file, and every arena the reader accepts built into the game's scene,
// played for a few frames and torn down: the builder, the physics and the navigation set-up meet
// whatever the reader lets through, never a crash, a hang or undefined behaviour. The reader's
// limits on every list keep each build short.

#include "characters/Player.h"
#include "host/testing/World.h"
#include "scene/GameLayers.h"
#include "scene/GameScene.h"
#include "scene/LevelLayout.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    host::testing::World::UserLayers = &GameLayers::Define;
    LevelLayoutResult r =
        ReadLevelLayout(std::string_view(reinterpret_cast<const char*>(data), size), "arena.json");
    if (!r.ok()) return 0;
    host::testing::World world;
    const GameBuild game = GameScene::Build(world.GetScene(), r.layout);
    if (!game.player.Get() || game.level.cameras.size() != 6) std::abort();
    world.Step(3);
    return 0;
}
