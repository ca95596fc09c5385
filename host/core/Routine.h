#pragma once
// Timed work as C++20 coroutines. A routine belongs to the component that started it and ends when
// that component's object is deactivated or destroyed; detached routines belong to no component and
// end when their cancellation token is cancelled. Every wait names its clock:
//   co_await WaitForSeconds(0.5f);          // game time: stands still while the time scale is 0
//   co_await WaitForSecondsRealtime(0.05f); // real time: runs while the game is frozen

#include "host/core/Coroutine.h"
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace host {

class Component;
class RoutineScheduler;

enum class WaitKind : uint8_t { None, NextFrame, GameTime, RealTime, EndOfFrame, Until, Child, Handle };

// Shared flag between a CancellationTokenSource and its tokens.
class CancellationToken {
public:
    CancellationToken() = default;
    bool IsCancellationRequested() const { return _state && *_state; }
    bool CanBeCancelled() const { return _state != nullptr; }

private:
    friend class CancellationTokenSource;
    explicit CancellationToken(std::shared_ptr<bool> s) : _state(std::move(s)) {}
    std::shared_ptr<bool> _state;
};

class CancellationTokenSource {
public:
    CancellationTokenSource() : _state(std::make_shared<bool>(false)) {}
    CancellationToken Token() const { return CancellationToken(_state); }
    void Cancel() { *_state = true; }
    bool IsCancellationRequested() const { return *_state; }

private:
    std::shared_ptr<bool> _state;
};

class Routine {
public:
    struct promise_type {
        // Scheduler bookkeeping.
        uint64_t id = 0;
        Component* owner = nullptr; // null for detached routines
        CancellationToken token;
        bool running = false;
        bool stopRequested = false;
        bool isDelayedCall = false;
        uint64_t waiterId = 0; // the routine waiting for this one to end

        // The current wait.
        WaitKind wait = WaitKind::None;
        long suspendFrame = 0;
        double until = 0;
        bool (*predicate)(const void*) = nullptr;
        const void* predicateContext = nullptr;
        uint64_t waitOnId = 0;
        bool childDone = false;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        // Frames come from free lists of the thread by size, so that starting a routine in a
        // steady frame (a sound, a bot's wait) reuses the frame of one that ended.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : _handle(h) {}
    Routine(Routine&& o) noexcept : _handle(std::exchange(o._handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (_handle) _handle.destroy();
            _handle = std::exchange(o._handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (_handle) _handle.destroy();
    }
    bool Valid() const { return static_cast<bool>(_handle); }
    Handle Release() { return std::exchange(_handle, {}); }

    // `co_await SomeRoutine();` starts it on the same owner and waits until it ends.
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child; }
        bool await_suspend(Handle parent);
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() && { return Awaiter{Release()}; }

private:
    Handle _handle;
};

// Names a started routine; null when it never started.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;

    // `co_await handle;` waits until that routine has ended (at once when it already has).
    struct Awaiter {
        uint64_t id;
        bool await_ready() const noexcept;
        void await_suspend(Routine::Handle h) const noexcept;
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() const { return Awaiter{id}; }
};

namespace detail {
void SuspendOn(Routine::Handle h, WaitKind kind, double until);
double GameTimeNow();
double RealTimeNow();
} // namespace detail

// Resumes once `seconds` of game time have passed; never during the frame it was asked in.
struct WaitForSeconds {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        detail::SuspendOn(h, WaitKind::GameTime, detail::GameTimeNow() + seconds);
    }
    void await_resume() const noexcept {}
};

// Resumes once `seconds` of real time have passed, whatever the time scale.
struct WaitForSecondsRealtime {
    float seconds;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        detail::SuspendOn(h, WaitKind::RealTime, detail::RealTimeNow() + seconds);
    }
    void await_resume() const noexcept {}
};

// Resumes after this frame has been rendered, before destroyed objects are removed.
struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { detail::SuspendOn(h, WaitKind::EndOfFrame, 0); }
    void await_resume() const noexcept {}
};

// Resumes in the routine step of the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { detail::SuspendOn(h, WaitKind::NextFrame, 0); }
    void await_resume() const noexcept {}
};

// Resumes in the first later frame in which the predicate holds. The predicate lives in the
// routine's frame while it waits, so waiting allocates nothing.
template <class F> struct WaitUntil {
    F predicate;
    explicit WaitUntil(F f) : predicate(std::move(f)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        detail::SuspendOn(h, WaitKind::Until, 0);
        h.promise().predicate = [](const void* ctx) {
            return static_cast<bool>((*static_cast<const F*>(ctx))());
        };
        h.promise().predicateContext = &predicate;
    }
    void await_resume() const noexcept {}
};

template <class F> struct WaitWhile {
    F predicate;
    explicit WaitWhile(F f) : predicate(std::move(f)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        detail::SuspendOn(h, WaitKind::Until, 0);
        h.promise().predicate = [](const void* ctx) {
            return !static_cast<bool>((*static_cast<const F*>(ctx))());
        };
        h.promise().predicateContext = &predicate;
    }
    void await_resume() const noexcept {}
};

} // namespace host
