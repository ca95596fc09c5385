/*
 * Gives each object a registry slot when it is constructed and recycles the slot when it is
 * destroyed. Freed slots are reused last-in, first-out before the table grows. During a tree copy,
 * the active remap sends a copied object to the slot reserved for it, so references translated
 * through the same map resolve to the copy.
 */
#include "host/core/Object.h"

#include "host/core/ObjectRemap.h"

#include <cstdlib>
#include <vector>

namespace host {

namespace detail {
thread_local const RefRemap* g_activeRemap = nullptr;

namespace {
std::vector<uint32_t>& FreeList() {
    static std::vector<uint32_t> list;
    return list;
}
size_t g_live = 0;
} // namespace

uint32_t ObjectRegistry::Reserve(uint32_t* generation) {
    auto& freeList = FreeList();
    uint32_t slot;
    if (!freeList.empty()) {
        slot = freeList.back();
        freeList.pop_back();
    } else {
        if (_count == 0) _count = 1; // slot 0 means null
        static std::vector<Slot> storage;
        if (storage.size() <= _count) {
            storage.resize(storage.empty() ? 1024 : storage.size() * 2);
            // Resizing may move the elements, so the cached pointer is refreshed; a Slot pointer
            // must not be held across Reserve.
            _slots = storage.data();
        }
        slot = _count++;
    }
    _slots[slot].ptr = nullptr;
    *generation = _slots[slot].generation;
    ++g_live;
    return slot;
}

uint32_t ObjectRegistry::Allocate(Object* ptr, uint32_t* generation) {
    uint32_t slot = Reserve(generation);
    _slots[slot].ptr = ptr;
    return slot;
}

void ObjectRegistry::Bind(uint32_t slot, Object* ptr) {
    _slots[slot].ptr = ptr;
}

void ObjectRegistry::Free(uint32_t slot) {
    if (slot == 0 || slot >= _count) return;
    _slots[slot].ptr = nullptr;
    // Bumping the generation before the slot is reused makes outstanding refs resolve to null
    // instead of to the next occupant.
    ++_slots[slot].generation;
    FreeList().push_back(slot);
    --g_live;
}

size_t ObjectRegistry::LiveCount() {
    return g_live;
}

bool RemapRef(uint32_t& slot, uint32_t& generation) {
    const RefRemap* remap = g_activeRemap;
    if (!remap) return false;
    auto it = remap->map.find(slot);
    // The generation must match too, or a stale ref could be redirected to the copy of a later
    // occupant.
    if (it == remap->map.end() || it->second.sourceGeneration != generation) return false;
    slot = it->second.slot;
    generation = it->second.generation;
    return true;
}
} // namespace detail

Object::Object() {
    _slot = detail::ObjectRegistry::Allocate(this, &_generation);
}

Object::Object(const Object& other) {
    uint32_t slot = other._slot, gen = other._generation;
    if (detail::RemapRef(slot, gen)) {
        _slot = slot;
        _generation = gen;
        // The slot was already counted live when reserved, so binding only fills in the pointer.
        detail::ObjectRegistry::Bind(slot, this);
    } else {
        _slot = detail::ObjectRegistry::Allocate(this, &_generation);
    }
}

Object::~Object() {
    detail::ObjectRegistry::Free(_slot);
}

} // namespace host
