#include "scene/GameLayers.h"

#include "host/core/Layers.h"
#include "host/physics/Physics.h"

namespace GameLayers {

void Define() {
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
        {18, "ViewProbe"},
    };
    host::Layers::Define(table);
    // A view surface is read by the runners' view probes alone, and a view probe reads nothing
    // else (the runner's body meets the hazards): nothing pays for pairs no one listens to.
    const int view = host::Layers::NameToLayer("FOV"), probe = host::Layers::NameToLayer("ViewProbe");
    for (int layer = 0; layer < host::Layers::Count; ++layer) {
        if (host::Physics::GetIgnoreLayerCollision(view, layer) != (layer != probe))
            host::Physics::IgnoreLayerCollision(view, layer, layer != probe);
        if (host::Physics::GetIgnoreLayerCollision(probe, layer) != (layer != view))
            host::Physics::IgnoreLayerCollision(probe, layer, layer != view);
    }
}

} // namespace GameLayers
