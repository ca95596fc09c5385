/*
 * Links a coroutine, its promise and whoever resumes it. The compiler asks coroutine_traits for
 * the promise type of a routine's return type and places that promise inside the coroutine's
 * frame. The promise can then hand out a coroutine_handle through from_promise, and the holder
 * resumes, queries and destroys the frame with it. The two suspend types answer an await with a
 * plain go on or stop.
 */
#pragma once
// C++20's <coroutine> where the standard library has it. The libc++ of Debian's emscripten (LLVM 13)
// has only the experimental header, whose names clang 14 accepts with a warning that they are going
// away: the few names the routines use are defined here over the compiler's builtins instead, as a
// C++20 library defines them.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <cstddef>
#include <functional>
#include <type_traits>

namespace std {

// A return type without a nested promise_type gets this empty base, so the traits lack the member
// and naming the type alone is no error.
template <class R, class = void> struct __sr_coroutine_traits_base {};
template <class R> struct __sr_coroutine_traits_base<R, void_t<typename R::promise_type>> {
    using promise_type = typename R::promise_type;
};
template <class R, class... Args> struct coroutine_traits : __sr_coroutine_traits_base<R> {};

template <class Promise = void> struct coroutine_handle;

template <> struct coroutine_handle<void> {
    constexpr coroutine_handle() noexcept = default;
    constexpr coroutine_handle(nullptr_t) noexcept {}
    coroutine_handle& operator=(nullptr_t) noexcept {
        _frame = nullptr;
        return *this;
    }
    constexpr void* address() const noexcept { return _frame; }
    static constexpr coroutine_handle from_address(void* frame) noexcept {
        coroutine_handle h;
        h._frame = frame;
        return h;
    }
    constexpr explicit operator bool() const noexcept { return _frame != nullptr; }
    // Like resume() and destroy(), this needs a frame that is suspended, and none of the three
    // checks for null.
    bool done() const { return __builtin_coro_done(_frame); }
    void operator()() const { resume(); }
    void resume() const { __builtin_coro_resume(_frame); }
    void destroy() const { __builtin_coro_destroy(_frame); }

protected:
    // Not owned: copies share one frame, and destroy() leaves the pointer set, so no copy may be
    // used after it.
    void* _frame = nullptr;
};

template <class Promise> struct coroutine_handle : coroutine_handle<void> {
    constexpr coroutine_handle() noexcept = default;
    constexpr coroutine_handle(nullptr_t) noexcept {}
    static coroutine_handle from_promise(Promise& p) noexcept {
        coroutine_handle h;
        // True walks back from the promise to its frame; promise() passes false for the other way.
        // Both must give the same alignment, because the distance between the two depends on it.
        h._frame = __builtin_coro_promise(std::addressof(p), alignof(Promise), true);
        return h;
    }
    static constexpr coroutine_handle from_address(void* frame) noexcept {
        coroutine_handle h;
        h._frame = frame;
        return h;
    }
    Promise& promise() const {
        return *static_cast<Promise*>(__builtin_coro_promise(_frame, alignof(Promise), false));
    }
};

inline bool operator==(coroutine_handle<> a, coroutine_handle<> b) noexcept {
    return a.address() == b.address();
}

template <class P> struct hash<coroutine_handle<P>> {
    size_t operator()(const coroutine_handle<P>& h) const noexcept { return hash<void*>()(h.address()); }
};

struct suspend_never {
    constexpr bool await_ready() const noexcept { return true; }
    constexpr void await_suspend(coroutine_handle<>) const noexcept {}
    constexpr void await_resume() const noexcept {}
};
struct suspend_always {
    constexpr bool await_ready() const noexcept { return false; }
    constexpr void await_suspend(coroutine_handle<>) const noexcept {}
    constexpr void await_resume() const noexcept {}
};

} // namespace std
#endif
