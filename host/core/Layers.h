#pragma once
// The layer table (32 layers, looked up by name) and layer masks.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace host {

class Layers {
public:
    static constexpr int Count = 32;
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
