// Every game test world knows the game's layers, as the game's scenes do.

#include "host/testing/World.h"
#include "scene/GameLayers.h"

namespace {
const bool registered = (host::testing::World::UserLayers = &GameLayers::Define, true);
} // namespace
