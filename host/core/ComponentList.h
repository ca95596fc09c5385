#pragma once
// The components a scene system works on: each once, in the order they joined. Components join
// when enabled and leave when disabled; one that leaves or is destroyed while the system walks the
// list is skipped, one that joins meanwhile waits for the next walk, and the list closes its gaps
// once no walk is under way. Nothing is allocated after the list has grown to its size.

#include "host/core/Object.h"

#include <cstddef>
#include <vector>

namespace host {

template <class T> class ComponentList {
public:
    void Reserve(size_t count) { _items.reserve(count); }

    // A second Add of the same component keeps its first place.
    void Add(T& item) {
        for (const Ref<T>& r : _items)
            if (r.Get() == &item) return;
        _items.emplace_back(item);
    }
    void Remove(T& item) {
        for (Ref<T>& r : _items)
            if (r.Get() == &item) r.Reset();
        _gaps = true;
        CloseGaps();
    }

    // Members, with the destroyed ones not yet dropped.
    size_t Count() const { return _items.size(); }

    // Calls `visit(T&)` for every member still there of those present when the walk began.
    template <class Visit> void ForEach(Visit&& visit) {
        ++_walks;
        const size_t count = _items.size();
        for (size_t i = 0; i < count; ++i) {
            if (T* item = _items[i].Get())
                visit(*item);
            else
                _gaps = true; // destroyed without leaving
        }
        --_walks;
        CloseGaps();
    }

    // The first member for which `pred(const T&)` holds, or null.
    template <class Pred> T* Find(Pred&& pred) const {
        for (const Ref<T>& r : _items)
            if (T* item = r.Get(); item && pred(*item)) return item;
        return nullptr;
    }

private:
    void CloseGaps() {
        if (_walks > 0 || !_gaps) return;
        _gaps = false;
        std::erase_if(_items, [](const Ref<T>& r) { return r.IsNull(); });
    }

    std::vector<Ref<T>> _items;
    int _walks = 0;
    bool _gaps = false;
};

} // namespace host
