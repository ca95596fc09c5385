#include "host/core/Layers.h"

#include <array>

namespace host {

namespace {
const std::array<std::string, Layers::Count>& Table() {
    // The engine's defaults (0-5), then the game's own layers from 8 on.
    static const std::array<std::string, Layers::Count> table = {"Default",
                                                                 "TransparentFX",
                                                                 "Ignore Raycast",
                                                                 "",
                                                                 "Water",
                                                                 "UI",
                                                                 "",
                                                                 "",
                                                                 "Character Controller",
                                                                 "SeaTrigger",
                                                                 "FOV",
                                                                 "Laser",
                                                                 "Wall",
                                                                 "GameCube",
                                                                 "GameCubeFalling",
                                                                 "Player",
                                                                 "Spawner",
                                                                 "Gap",
                                                                 "",
                                                                 "",
                                                                 "",
                                                                 "",
                                                                 "",
                                                                 "",
                                                                 "",
                                                                 "",
                                                                 "",
                                                                 "",
                                                                 "",
                                                                 "",
                                                                 "",
                                                                 ""};
    return table;
}
} // namespace

int Layers::NameToLayer(std::string_view name) {
    if (name.empty()) return -1;
    const auto& t = Table();
    for (int i = 0; i < Count; ++i)
        if (t[static_cast<size_t>(i)] == name) return i;
    return -1;
}

const std::string& Layers::LayerToName(int layer) {
    static const std::string empty;
    if (layer < 0 || layer >= Count) return empty;
    return Table()[static_cast<size_t>(layer)];
}

uint32_t Layers::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (auto n : names) {
        int l = NameToLayer(n);
        if (l >= 0) mask |= 1u << l;
    }
    return mask;
}

} // namespace host
