/*
 * Hands out and recycles the registry slots of the current runtime, through which each Ref finds
 * its object. An Object takes a slot when constructed and gives it back when destroyed. During a
 * tree copy, the copy constructor binds the new object to the slot already reserved for it, so
 * refs among the copies can be translated before their targets exist.
 */
#include "host/core/Object.h"

#include "host/core/ObjectRemap.h"

#include <cstdlib>
#include <vector>

namespace host {

namespace detail {

uint32_t ObjectRegistry::Reserve(uint32_t* generation) {
    ObjectSlots& r = Runtime::Current().objects;
    uint32_t slot;
    if (!r.free.empty()) {
        slot = r.free.back();
        r.free.pop_back();
    } else {
        if (r.count == 0) r.count = 1; // slot 0 means null
        if (r.storage.size() <= r.count) {
            r.storage.resize(r.storage.empty() ? 1024 : r.storage.size() * 2);
            // Resizing can move the storage, so the cached pointer has to be refreshed before any
            // slot is used.
            r.slots = r.storage.data();
        }
        slot = r.count++;
    }
    r.slots[slot].ptr = nullptr;
    *generation = r.slots[slot].generation;
    ++r.live;
    return slot;
}

uint32_t ObjectRegistry::Allocate(Object* ptr, uint32_t* generation) {
    uint32_t slot = Reserve(generation);
    Runtime::Current().objects.slots[slot].ptr = ptr;
    return slot;
}

void ObjectRegistry::Bind(uint32_t slot, Object* ptr) {
    Runtime::Current().objects.slots[slot].ptr = ptr;
}

void ObjectRegistry::Free(uint32_t slot) {
    ObjectSlots& r = Runtime::Current().objects;
    if (slot == 0 || slot >= r.count) return;
    r.slots[slot].ptr = nullptr;
    // Raising the generation makes every Ref still holding the old one resolve to null, even after
    // the slot is reused.
    ++r.slots[slot].generation;
    r.free.push_back(slot);
    --r.live;
}

size_t ObjectRegistry::LiveCount() {
    return Runtime::Current().objects.live;
}

bool RemapRef(uint32_t& slot, uint32_t& generation) {
    const RefRemap* remap = Runtime::Current().activeRemap;
    if (!remap) return false;
    auto it = remap->map.find(slot);
    // The map is keyed by slot alone; the generation check keeps a stale ref to an earlier
    // occupant from being redirected.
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
        detail::ObjectRegistry::Bind(slot, this);
    } else {
        _slot = detail::ObjectRegistry::Allocate(this, &_generation);
    }
}

Object::~Object() {
    detail::ObjectRegistry::Free(_slot);
}

} // namespace host
