#pragma once
// A list of actions wired by code (the scene builder), run in the order they were added.
//
// An action on a scene object names its target, so that a copy of the tree that owns the event
// (Instantiate) calls the copy of the target when the target is inside the copied tree, and the
// original otherwise. A target that has been destroyed is skipped. An action without a target
// (a service, a recorder in a test) is copied as it is: the Refs it holds by value are turned
// into the copy's like every Ref, but raw pointers and references keep naming the template's
// objects, so actions on scene objects take the target form.

#include "host/core/Object.h"

#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

namespace host {

template <class... Args> class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    UiEvent() = default;
    // The copy runs on its own: an Invoke running on the source is not one of the copy's.
    UiEvent(const UiEvent& other) : _listeners(other._listeners), _nextId(other._nextId) {}
    UiEvent& operator=(const UiEvent&) = delete;

    // Each returns an id for RemoveListener.
    size_t AddListener(Listener listener) {
        if (!listener) return 0;
        return Add({}, [call = std::move(listener)](Object*, Args... args) { call(args...); });
    }
    // The action on a target: a member function of it (&Text::Clear) or a callable taking the
    // target, then the event's values.
    template <class T, class F, class = std::enable_if_t<std::is_base_of_v<Object, T>>>
    size_t AddListener(T& target, F action) {
        static_assert(std::is_invocable_v<F&, T&, Args...>,
                      "the action takes the target, then the event's values");
        return Add(Ref<Object>(static_cast<Object&>(target)),
                   [action = std::move(action)](Object* o, Args... args) mutable {
                       std::invoke(action, *static_cast<T*>(o), args...);
                   });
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
    // The object the action with this id runs on; null for an action without a target, or one
    // whose target is gone.
    Object* TargetOf(size_t id) const {
        for (const auto& e : _listeners)
            if (e.id == id && e.call) return e.target.Get();
        return nullptr;
    }

    // Listeners added while it runs wait for the next Invoke; removed ones are skipped.
    void Invoke(Args... args) {
        ++_invoking;
        const size_t n = _listeners.size();
        for (size_t i = 0; i < n; ++i) {
            if (!_listeners[i].call) continue;
            Object* target = _listeners[i].target.Get();
            if (_listeners[i].hasTarget && !target) continue;
            // A copy: the listener may remove itself (and its function) while it runs.
            Call call = _listeners[i].call;
            call(target, args...);
        }
        --_invoking;
        Compact();
    }

private:
    using Call = std::function<void(Object*, Args...)>;
    struct Entry {
        size_t id;
        Ref<Object> target; // copied through Ref's copy, which a copy of the tree remaps
        bool hasTarget;
        Call call;
    };
    size_t Add(Ref<Object> target, Call call) {
        const bool hasTarget = !target.IsNull();
        _listeners.push_back({++_nextId, std::move(target), hasTarget, std::move(call)});
        return _nextId;
    }
    void Compact() {
        if (_invoking) return;
        std::erase_if(_listeners, [](const Entry& e) { return !e.call; });
    }
    std::vector<Entry> _listeners;
    size_t _nextId = 0;
    int _invoking = 0;
};

} // namespace host
