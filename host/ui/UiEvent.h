#pragma once
// A list of actions wired by code (the scene builder), run in the order they were added.

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace host {

template <class... Args> class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    // Returns an id for RemoveListener.
    size_t AddListener(Listener listener) {
        _listeners.push_back({++_nextId, std::move(listener)});
        return _nextId;
    }
    void RemoveListener(size_t id) {
        for (auto& e : _listeners)
            if (e.id == id) e.call = nullptr;
        Compact();
    }
    void RemoveAllListeners() {
        for (auto& e : _listeners)
            e.call = nullptr;
        Compact();
    }
    size_t ListenerCount() const {
        size_t n = 0;
        for (const auto& e : _listeners)
            n += e.call ? 1 : 0;
        return n;
    }

    // Listeners added while it runs wait for the next Invoke; removed ones are skipped.
    void Invoke(Args... args) {
        ++_invoking;
        const size_t n = _listeners.size();
        for (size_t i = 0; i < n; ++i)
            if (_listeners[i].call) {
                // A copy: the listener may remove itself (and its function) while it runs.
                Listener call = _listeners[i].call;
                call(args...);
            }
        --_invoking;
        Compact();
    }

private:
    struct Entry {
        size_t id;
        Listener call;
    };
    void Compact() {
        if (_invoking) return;
        std::erase_if(_listeners, [](const Entry& e) { return !e.call; });
    }
    std::vector<Entry> _listeners;
    size_t _nextId = 0;
    int _invoking = 0;
};

} // namespace host
