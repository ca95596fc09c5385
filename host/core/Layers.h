#pragma once
// The layer table (32 layers, looked up by name) and layer masks. Layers 0-7 are the host's own:
// "Default", "TransparentFX", "Ignore Raycast", "Water" and "UI" (0, 1, 2, 4, 5). The game names the
// rest at start-up, before it makes objects that use them; the table is process-wide.

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace host {

class Layers {
public:
    static constexpr int Count = 32;
    static constexpr int FirstUserLayer = 8;

    struct Entry {
        int layer;
        std::string_view name;
    };
    // Names user layers. A row for a host layer or one out of range, an empty name, a name another
    // layer has, or a layer named otherwise already is refused with an error and changes nothing;
    // the other rows are kept. Naming a layer again as it is named is no change. False when a row
    // was refused.
    static bool Define(std::span<const Entry> table);
    static bool Define(std::initializer_list<Entry> table) {
        return Define(std::span(table.begin(), table.size()));
    }
    // Forgets the user layers (tests start from the host's table).
    static void ResetUserLayers();

    // -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    // "" for an unnamed layer.
    static const std::string& LayerToName(int layer);
    // Mask of the named layers; unknown names add nothing.
    static uint32_t GetMask(std::initializer_list<std::string_view> names);
    static constexpr uint32_t Everything = 0xFFFFFFFFu;
    static constexpr uint32_t DefaultRaycastMask = ~(1u << 2); // all but "Ignore Raycast"
};

} // namespace host
