#pragma once
// The game's own arena, read once from assets/arena.json, for tests that build the whole scene.

#include "app/AssetPaths.h"
#include "scene/LevelLayout.h"

#include "host/testing/World.h"

#include <gtest/gtest.h>

inline const LevelLayout& TheArena() {
    static const LevelLayoutResult arena = LoadLevelLayout(app::FindAssetsDir() / "arena.json");
    // A broken arena fails every test that uses it, with the reader's message.
    EXPECT_TRUE(arena.ok()) << arena.error;
    return arena.layout;
}

// Worlds that play the arena: one physics step a frame, so a frame count is a step count.
inline host::testing::World::Options OneStepAFrame() {
    host::testing::World::Options o;
    o.frameTime = 0.02f;
    return o;
}
