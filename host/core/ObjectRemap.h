#pragma once
// Internal to the host: the slot map used while a tree is copied.

#include <cstdint>
#include <unordered_map>

namespace host::detail {

struct RemapEntry {
    uint32_t sourceGeneration;
    uint32_t slot;
    uint32_t generation;
};

struct RefRemap {
    std::unordered_map<uint32_t, RemapEntry> map; // template slot -> reserved copy slot
};

} // namespace host::detail
