#pragma once
// The game's own arena, read once from assets/arena.json, for tests that build the whole scene.

#include "app/AssetPaths.h"
#include "scene/LevelLayout.h"

#include <gtest/gtest.h>

inline const LevelLayout& TheArena() {
    static const LevelLayoutResult arena = LoadLevelLayout(app::FindAssetsDir() / "arena.json");
    // A broken arena fails every test that uses it, with the reader's message.
    EXPECT_TRUE(arena.ok()) << arena.error;
    return arena.layout;
}
