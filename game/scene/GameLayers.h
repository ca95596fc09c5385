#pragma once
// The game's layers in the host's layer table: the character controller, the sea's trigger, the
// cameras' view surfaces, lasers, walls, the falling cubes, the player, spawners, gaps and the
// runners' view probes. The scene builders name them before they make any object, so every object
// finds its layer by name. The view surfaces and the view probes meet only each other.

namespace GameLayers {

// Names the game's layers and sets which of them meet; doing it again (a second scene) changes
// nothing.
void Define();

} // namespace GameLayers
