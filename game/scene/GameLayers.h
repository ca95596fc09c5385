#pragma once
// The game's layers in the host's layer table: the character controller, the sea's trigger, the
// cameras' view surfaces, lasers, walls, the falling cubes, the player, spawners and gaps. The
// scene builders name them before they make any object, so every object finds its layer by name.

namespace GameLayers {

// Names the game's layers; naming them again (a second scene) changes nothing.
void Define();

} // namespace GameLayers
