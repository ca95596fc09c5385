#pragma once
// The run's state in one place. Everything a run changes as it goes (clocks, input, random numbers,
// the trace, log sinks, preferences, analytics, the data folder, the screen, haptics, the audio
// device, the current scene, the object registry, tween records, the render-texture pool, and the
// game's own services) lives in the one current Runtime, not in process globals. The run (app/)
// owns one for its whole length; a test's World owns one for the test. The static calls the game
// makes (Time::DeltaTime(), Input::GetKey(), Random::Range(), Log::Info(), ...) forward to the
// current one.
//
// Making a Runtime makes it current, with every part at its defaults; destroying it makes the one
// before it current again, so a World inside a run, or a second World in a test, leaves the outer
// state as it found it. Runtimes nest: the newest living one is current.
//
// Each subsystem keeps its state in a part of its own type, made on the first call that needs it
// and destroyed with the runtime, newest part first. Host core knows no part but the object
// registry and the pose epoch, which every Ref and Transform reads inline.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace host {

class Object;

namespace detail {
struct Slot {
    Object* ptr = nullptr;
    uint32_t generation = 1;
};

// The slots of every scene object and component of the run (see host/core/Object.h).
struct ObjectSlots {
    Slot* slots = nullptr; // storage.data(), read inline by every Ref::Get
    uint32_t count = 0;    // slots handed out; slot 0 means null
    std::vector<Slot> storage;
    std::vector<uint32_t> free;
    size_t live = 0;
};

struct RefRemap;
size_t NewPartIndex();
// One index per part type for the whole program: a numbering of types, the same in every runtime.
template <class T> size_t PartIndex() {
    static const size_t index = NewPartIndex();
    return index;
}
} // namespace detail

class Runtime {
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The newest living runtime. A program that makes none (a benchmark, a fuzz target) gets one
    // made on first use that lives until the program exits.
    static Runtime& Current() { return s_current ? *s_current : Fallback(); }
    // The newest living runtime, or null: for code that may run after the last one is gone (the
    // release of a resource cached past the run).
    static Runtime* Active() { return s_current; }

    // The state of one subsystem: T's defaults on first use in this runtime.
    template <class T> T& Part() {
        const size_t i = detail::PartIndex<T>();
        if (i < _parts.size() && _parts[i].object) [[likely]]
            return *static_cast<T*>(_parts[i].object);
        return *static_cast<T*>(Make(
            i, [] { return static_cast<void*>(new T()); }, [](void* p) { delete static_cast<T*>(p); }));
    }

    // The part if this runtime has made it, else null; never makes one.
    template <class T> T* Find() const {
        const size_t i = detail::PartIndex<T>();
        return i < _parts.size() ? static_cast<T*>(_parts[i].object) : nullptr;
    }

    // Read inline on hot paths; written only by host/core/Object.cpp, Scene.cpp, GameObject.cpp
    // and Transform (and renderVersions by the render system).
    detail::ObjectSlots objects;
    const detail::RefRemap* activeRemap = nullptr; // while a tree is copied (Scene::Instantiate)
    uint64_t poseEpoch = 1;                        // bumped whenever any pose changes
    uint64_t physicsPoseEpoch = 1; // bumped when a pose that a physics entry stands on changes
    uint64_t layerEpoch = 1;       // bumped whenever an object changes layer
    uint64_t renderVersions = 0;   // the render systems' numbers for views and boxes, never reused
    // Bumped whenever an object joins or leaves the tree, changes parent or sibling order, is
    // switched on or off, or a component is added, switched on or off, or marked for destroying.
    uint64_t treeEpoch = 1;

private:
    struct PartEntry {
        void* object = nullptr;
        void (*destroy)(void*) = nullptr;
    };
    void* Make(size_t index, void* (*make)(), void (*destroy)(void*));
    static Runtime& Fallback();

    std::vector<PartEntry> _parts;
    std::vector<size_t> _made; // part indexes in the order they were made
    Runtime* _previous;
    static inline Runtime* s_current = nullptr;
};

} // namespace host
