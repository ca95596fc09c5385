#pragma once
// Every scene object and component has a slot in one registry; a Ref<T> is a slot plus the slot's
// generation, so it tests as null as soon as its target has been destroyed and the slot reused.

#include "host/core/Runtime.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace host {

class Object;

namespace detail {
// The current runtime's slots (host/core/Runtime.h).
class ObjectRegistry {
public:
    static Object* Resolve(uint32_t slot, uint32_t generation) {
        const ObjectSlots& r = Runtime::Current().objects;
        if (slot == 0 || slot >= r.count) return nullptr;
        const Slot& s = r.slots[slot];
        return s.generation == generation ? s.ptr : nullptr;
    }
    static uint32_t Allocate(Object* ptr, uint32_t* generation);
    // A slot handed out before its object exists (copies of a tree refer to each other).
    static uint32_t Reserve(uint32_t* generation);
    static void Bind(uint32_t slot, Object* ptr);
    static void Free(uint32_t slot);
    static size_t LiveCount();
};

// While a tree is being copied (Runtime::activeRemap), refs into the template are turned into refs
// into the copy.
bool RemapRef(uint32_t& slot, uint32_t& generation);
} // namespace detail

class Object {
public:
    virtual ~Object();
    uint32_t SlotId() const { return _slot; }
    uint32_t Generation() const { return _generation; }

protected:
    Object();
    // A copy gets a slot of its own (the one reserved for it when a tree is being copied).
    Object(const Object& other);
    Object& operator=(const Object&) { return *this; }

private:
    uint32_t _slot = 0;
    uint32_t _generation = 0;
};

template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target) {
            _slot = static_cast<const Object*>(target)->SlotId();
            _generation = static_cast<const Object*>(target)->Generation();
        }
    }
    Ref(T& target) : Ref(&target) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>>>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

    Ref(const Ref& o) : _slot(o._slot), _generation(o._generation) {
        if (Runtime::Current().activeRemap) detail::RemapRef(_slot, _generation);
    }
    Ref& operator=(const Ref& o) = default;

    T* Get() const { return static_cast<T*>(detail::ObjectRegistry::Resolve(_slot, _generation)); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsNull() const { return Get() == nullptr; }
    void Reset() { _slot = _generation = 0; }

    template <class U> bool operator==(const Ref<U>& o) const {
        return static_cast<const void*>(Get()) == static_cast<const void*>(o.Get());
    }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const T* p) const { return Get() == p; }

private:
    uint32_t _slot = 0;
    uint32_t _generation = 0;
};

} // namespace host
