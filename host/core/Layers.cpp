/*
 * Maps layer numbers to names in a table held by the current Runtime, where an empty string marks
 * an unnamed layer. Layers::Define checks each row against the table as it stands, so earlier rows
 * count for later ones. Masks are built from exact, case-sensitive name lookups.
 */
#include "host/core/Layers.h"

#include "host/core/Runtime.h"

#include "host/core/Log.h"

#include <array>

namespace host {

namespace {
using Table = std::array<std::string, Layers::Count>;

Table HostLayers() {
    Table t;
    t[0] = "Default";
    t[1] = "TransparentFX";
    t[2] = "Ignore Raycast";
    t[4] = "Water";
    t[5] = "UI";
    return t;
}

struct LayerNames {
    Table table = HostLayers();
};
Table& Names() {
    return Runtime::Current().Part<LayerNames>().table;
}

bool DefineOne(int layer, std::string_view name) {
    const std::string what = "The layer " + std::to_string(layer) + " \"" + std::string(name) + "\" ";
    if (layer < Layers::FirstUserLayer || layer >= Layers::Count) {
        Log::Error(what + "was refused: the game names layers 8 to 31");
        return false;
    }
    if (name.empty()) {
        Log::Error(what + "was refused: a layer needs a name");
        return false;
    }
    Table& t = Names();
    std::string& slot = t[static_cast<size_t>(layer)];
    // Must come before the check for a taken slot, so that defining the same row twice succeeds.
    if (slot == name) return true;
    if (!slot.empty()) {
        Log::Error(what + "was refused: the layer is named " + slot);
        return false;
    }
    // The search covers the host's layers too: naming layer 8 "UI" is refused because layer 5 has
    // that name.
    if (int other = Layers::NameToLayer(name); other >= 0) {
        Log::Error(what + "was refused: layer " + std::to_string(other) + " has that name");
        return false;
    }
    slot = name;
    return true;
}
} // namespace

bool Layers::Define(std::span<const Entry> table) {
    bool all = true;
    // DefineOne stands on the left of the && so that later rows are still tried after a refusal.
    for (const Entry& e : table)
        all = DefineOne(e.layer, e.name) && all;
    return all;
}

void Layers::ResetUserLayers() {
    Names() = HostLayers();
}

int Layers::NameToLayer(std::string_view name) {
    // Without this an empty name would match the first unnamed slot.
    if (name.empty()) return -1;
    const Table& t = Names();
    for (int i = 0; i < Count; ++i)
        if (t[static_cast<size_t>(i)] == name) return i;
    return -1;
}

const std::string& Layers::LayerToName(int layer) {
    // Static, because the caller gets a reference that must outlive the call.
    static const std::string empty;
    if (layer < 0 || layer >= Count) return empty;
    return Names()[static_cast<size_t>(layer)];
}

uint32_t Layers::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (auto n : names) {
        int l = NameToLayer(n);
        // "Default" and "UI" give 1 | 32 = 33; the unsigned 1 keeps the shift to bit 31 well
        // defined.
        if (l >= 0) mask |= 1u << l;
    }
    return mask;
}

} // namespace host
