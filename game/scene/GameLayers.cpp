/*
 * Registers a fixed table of layer numbers and names with the host.
 */
#include "scene/GameLayers.h"

#include "host/core/Layers.h"

namespace GameLayers {

void Define() {
    // The scene builds view masks as 1u << number, so numbers must stay below 32.
    static constexpr host::Layers::Entry table[] = {
        {8, "Character Controller"},
        {9, "SeaTrigger"},
        {10, "FOV"},
        {11, "Laser"},
        {12, "Wall"},
        {13, "GameCube"},
        {14, "GameCubeFalling"},
        {15, "Player"},
        {16, "Spawner"},
        {17, "Gap"},
    };
    host::Layers::Define(table);
}

} // namespace GameLayers
