#include "host/core/Runtime.h"

#include <atomic>

namespace host {

namespace detail {
size_t NewPartIndex() {
    // Numbers types, not state: the same type has the same index in every runtime.
    static std::atomic<size_t> next{0};
    return next++;
}
} // namespace detail

Runtime::Runtime() : _previous(s_current) {
    s_current = this;
}

Runtime::~Runtime() {
    // Current while its parts go, so that a part's destructor (a device closing, a file flushing)
    // still reaches its neighbours; a part made again meanwhile goes too.
    Runtime* outer = s_current;
    s_current = this;
    while (!_made.empty()) {
        const size_t i = _made.back();
        _made.pop_back();
        PartEntry entry = _parts[i];
        _parts[i] = {};
        entry.destroy(entry.object);
    }
    // Runtimes normally end newest first; one that ends early is taken out of the chain.
    if (outer == this) {
        s_current = _previous;
    } else {
        s_current = outer;
        for (Runtime* r = outer; r; r = r->_previous)
            if (r->_previous == this) {
                r->_previous = _previous;
                break;
            }
    }
}

void* Runtime::Make(size_t index, void* (*make)(), void (*destroy)(void*)) {
    if (index >= _parts.size()) _parts.resize(index + 1);
    // The part's constructor may itself reach other parts, which may grow _parts.
    void* object = make();
    _parts[index] = {object, destroy};
    _made.push_back(index);
    return object;
}

Runtime& Runtime::Fallback() {
    // Never destroyed: caches that outlive main may still ask for it while the program exits.
    static Runtime* fallback = [] {
        Runtime* r = new Runtime();
        // Not one of the nested runtimes: a World made later comes back to "none" when it ends.
        s_current = r->_previous;
        r->_previous = nullptr;
        return r;
    }();
    return *fallback;
}

} // namespace host
