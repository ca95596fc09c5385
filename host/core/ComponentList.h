#pragma once
// The components a scene system works on: each once, in the order they joined. Components join
// when enabled and leave when disabled; one that leaves or is destroyed while the system walks the
// list is skipped, one that joins meanwhile waits for the next walk, and the list closes its gaps
// once no walk is under way. Nothing is allocated after the list has grown to its size.

#include "host/core/Object.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace host {

template <class T> class ComponentList {
public:
    void Reserve(size_t count) { _items.reserve(count); }

    // A second Add of the same component keeps its first place.
    void Add(T& item) {
        if (PlaceOf(item) >= 0) return;
        const uint32_t slot = item.SlotId();
        if (slot >= _place.size()) _place.resize(std::max<size_t>(slot + 1, 2 * _place.size()), 0);
        _items.emplace_back(item);
        _place[slot] = static_cast<uint32_t>(_items.size());
    }
    void Remove(T& item) {
        const ptrdiff_t at = PlaceOf(item);
        if (at < 0) return;
        _items[static_cast<size_t>(at)].Reset();
        ++_holes;
        _gaps = true;
        // Closed once they are half the list, not at each one: a scene of thousands torn down
        // one by one would move the rest of the list each time.
        if (_holes * 2 > _items.size()) CloseGaps();
    }

    // Members, with the destroyed ones not yet dropped.
    size_t Count() const { return _items.size() - _holes; }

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
    // Where the item stands in the list, or -1: looked up by its object slot, so that joining and
    // leaving cost the same in a list of thousands as in a list of ten.
    ptrdiff_t PlaceOf(const T& item) const {
        const uint32_t slot = item.SlotId();
        if (slot >= _place.size() || _place[slot] == 0) return -1;
        const size_t at = _place[slot] - 1;
        return at < _items.size() && _items[at].Get() == &item ? static_cast<ptrdiff_t>(at) : -1;
    }

    void CloseGaps() {
        if (_walks > 0 || !_gaps) return;
        _gaps = false;
        _holes = 0;
        std::erase_if(_items, [](const Ref<T>& r) { return r.IsNull(); });
        for (size_t i = 0; i < _items.size(); ++i)
            _place[_items[i].Get()->SlotId()] = static_cast<uint32_t>(i + 1);
    }

    std::vector<Ref<T>> _items;
    std::vector<uint32_t> _place; // by object slot: the place in _items + 1, 0 for none
    size_t _holes = 0;            // members that left since the gaps were last closed
    int _walks = 0;
    bool _gaps = false;
};

} // namespace host
