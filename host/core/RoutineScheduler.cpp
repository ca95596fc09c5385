/*
 * Runs coroutines for a scene: a started routine runs at once to its first wait, is looked at
 * again on later frames and is destroyed when it ends or is stopped. An awaited object records its
 * wait in the routine's promise through SuspendOn; RunDue reads it back through Ready and resumes
 * what is due, while RunEndOfFrame takes the end-of-frame waits. The scheduler owns the frames in
 * _entries. An ended routine leaves an empty slot, which Compact removes once no routine is on the
 * call stack.
 */
#include "host/core/RoutineScheduler.h"

#include "host/core/Runtime.h"

#include "host/core/Log.h"
#include "host/core/Time.h"

#include <algorithm>
#include <exception>
#include <string>

namespace host {

namespace {
struct CurrentScheduler {
    RoutineScheduler* scheduler = nullptr;
};
RoutineScheduler*& CurrentPointer() {
    return Runtime::Current().Part<CurrentScheduler>().scheduler;
}
// Slack for rounding: with an end at 1.5 and a clock at 1.49999995 the wait counts as over instead
// of costing one more frame.
constexpr double TimeEpsilon = 1e-7;

// Routine frames by size class (64-byte steps up to 2 KiB; larger ones go to the heap each time).
// Trivially destructible, so a frame freed late at exit still finds its list; what the lists hold
// is bounded by the most routines alive at once.
constexpr size_t FrameGrain = 64, FrameClasses = 33;
struct FreeFrame {
    FreeFrame* next;
};
thread_local FreeFrame* t_freeFrames[FrameClasses] = {};
// Rounds up to a class: 64 bytes give 1, 65 give 2, 2048 give 32; 2049 give 33, which is past the
// lists and goes to the heap.
size_t FrameClass(size_t size) {
    return size == 0 ? 1 : (size + FrameGrain - 1) / FrameGrain;
}
} // namespace

// Under the address sanitizer every frame is its own allocation, so that a frame used after its
// end is still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool PoolFrames = false;
#else
constexpr bool PoolFrames = true;
#endif

void* Routine::promise_type::operator new(std::size_t size) {
    const size_t c = FrameClass(size);
    if (!PoolFrames || c >= FrameClasses) return ::operator new(size);
    if (FreeFrame* f = t_freeFrames[c]) {
        t_freeFrames[c] = f->next;
        return f;
    }
    // Takes the full class size, not just size: a 100-byte frame gets 128 bytes, so a later frame
    // of class 2 fits in it.
    return ::operator new(c* FrameGrain);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    const size_t c = FrameClass(size);
    if (!PoolFrames || c >= FrameClasses) {
        ::operator delete(frame);
        return;
    }
    auto* f = static_cast<FreeFrame*>(frame);
    f->next = t_freeFrames[c];
    t_freeFrames[c] = f;
}

namespace detail {
// Clears the predicate of an earlier wait, so WaitUntil and WaitWhile must set theirs after this
// call.
void SuspendOn(Routine::Handle h, WaitKind kind, double until) {
    auto& p = h.promise();
    p.wait = kind;
    p.until = until;
    p.suspendFrame = Time::FrameCount();
    p.predicate = nullptr;
    p.predicateContext = nullptr;
}
double GameTimeNow() {
    return Time::TimeAsDouble();
}
double RealTimeNow() {
    return Time::RealtimeAsDouble();
}
} // namespace detail

// Called while the exception is being handled, so the bare throw can raise it again to learn its
// type. The exception goes no further: the routine counts as ended and a waiting parent carries
// on.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("A routine stopped on an exception: ") + e.what());
    } catch (...) {
        Log::Error("A routine stopped on an unknown exception.");
    }
}

// Hands the child to the scheduler under the parent's owner, or under its token when detached.
// Returning false resumes the parent at once. waiterId is set before the start because the child
// may end in its first run.
bool Routine::Awaiter::await_suspend(Handle parent) {
    RoutineScheduler* s = RoutineScheduler::Current();
    if (!s) {
        child.destroy();
        return false;
    }
    auto& pp = parent.promise();
    child.promise().waiterId = pp.id;
    detail::SuspendOn(parent, WaitKind::Child, 0);
    pp.childDone = false;
    RoutineHandle h =
        pp.owner ? s->Start(Routine(child), pp.owner) : s->StartDetached(Routine(child), pp.token);
    child = {};
    // The child ended within its first run: carry on without a frame's delay.
    if (!s->IsRunning(h)) {
        pp.wait = WaitKind::None;
        return false;
    }
    return true;
}

bool RoutineHandle::Awaiter::await_ready() const noexcept {
    RoutineScheduler* s = RoutineScheduler::Current();
    return !s || !s->IsRunning(RoutineHandle{id});
}

void RoutineHandle::Awaiter::await_suspend(Routine::Handle h) const noexcept {
    detail::SuspendOn(h, WaitKind::Handle, 0);
    h.promise().waitOnId = id;
}

RoutineScheduler::RoutineScheduler() {
    _entries.reserve(256);
}

RoutineScheduler::~RoutineScheduler() {
    StopEverything();
    if (CurrentPointer() == this) CurrentPointer() = nullptr;
}

RoutineScheduler* RoutineScheduler::Current() {
    return CurrentPointer();
}
void RoutineScheduler::MakeCurrent() {
    CurrentPointer() = this;
}

RoutineHandle RoutineScheduler::Start(Routine routine, Component* owner, bool delayedCall) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    h.promise().owner = owner;
    h.promise().isDelayedCall = delayedCall;
    return Launch(h);
}

// The token is looked at in RunDue and RunEndOfFrame, not here, so a routine with a cancelled
// token still runs to its first wait.
RoutineHandle RoutineScheduler::StartDetached(Routine routine, CancellationToken token) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    h.promise().owner = nullptr;
    h.promise().token = std::move(token);
    return Launch(h);
}

// The id is copied out first, as the frame may be gone when ResumeAt returns. Ids count up and are
// not reused, so a handle kept after the end matches no later routine.
RoutineHandle RoutineScheduler::Launch(Routine::Handle h) {
    auto& p = h.promise();
    p.id = _nextId++;
    RoutineHandle handle{p.id};
    _entries.push_back(h);
    ResumeAt(_entries.size() - 1);
    return handle;
}

void RoutineScheduler::ResumeAt(size_t index) {
    Routine::Handle h = _entries[index];
    auto& p = h.promise();
    p.wait = WaitKind::None;
    p.running = true;
    ++_phaseDepth;
    h.resume();
    --_phaseDepth;
    // The vector may have grown while the routine ran; find it again by index (it only appends).
    p.running = false;
    if (h.done() || p.stopRequested) Finish(index);
}

// Just sets a flag. A child's slot comes after its parent's, so when the child ends during RunDue
// the parent goes on in the next RunDue.
void RoutineScheduler::NotifyWaiter(uint64_t waiterId) {
    if (waiterId == 0) return;
    long w = IndexOf(waiterId);
    if (w >= 0) _entries[static_cast<size_t>(w)].promise().childDone = true;
}

// The slot is emptied before the frame is destroyed, so destructors of the routine's locals that
// call back in no longer find it.
void RoutineScheduler::Finish(size_t index) {
    Routine::Handle h = _entries[index];
    uint64_t waiter = h.promise().waiterId;
    _entries[index] = {};
    _dirty = true;
    h.destroy();
    NotifyWaiter(waiter);
}

// Leaves a child that the routine was waiting for running; when that child ends, NotifyWaiter
// finds no waiter.
void RoutineScheduler::Kill(size_t index) {
    Routine::Handle h = _entries[index];
    if (!h) return;
    // A routine that is on the call stack right now ends when it next waits.
    if (h.promise().running) {
        h.promise().stopRequested = true;
        return;
    }
    Finish(index);
}

long RoutineScheduler::IndexOf(uint64_t id) const {
    if (id == 0) return -1;
    for (size_t i = 0; i < _entries.size(); ++i)
        if (_entries[i] && _entries[i].promise().id == id) return static_cast<long>(i);
    return -1;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    long i = IndexOf(handle.id);
    if (i >= 0) Kill(static_cast<size_t>(i));
}

// A null owner must stop here, as it would match each detached routine.
void RoutineScheduler::StopAllOf(const Component* owner, bool routines, bool delayedCalls) {
    if (!owner) return;
    for (size_t i = 0; i < _entries.size(); ++i) {
        Routine::Handle h = _entries[i];
        if (!h || h.promise().owner != owner) continue;
        bool delayed = h.promise().isDelayedCall;
        if ((delayed && delayedCalls) || (!delayed && routines)) Kill(i);
    }
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    long i = IndexOf(handle.id);
    return i >= 0 && !_entries[static_cast<size_t>(i)].promise().stopRequested;
}

int RoutineScheduler::CountOf(const Component* owner, bool delayedCalls) const {
    int n = 0;
    for (const auto& h : _entries)
        if (h && h.promise().owner == owner && h.promise().isDelayedCall == delayedCalls &&
            !h.promise().stopRequested)
            ++n;
    return n;
}

size_t RoutineScheduler::ActiveCount() const {
    return static_cast<size_t>(std::count_if(_entries.begin(), _entries.end(), [](const Routine::Handle& h) {
        return h && !h.promise().stopRequested;
    }));
}

// The frame test holds even a zero-second wait until a later frame; Child has none, as its flag is
// enough. End-of-frame waits are never ready here because RunEndOfFrame resumes them.
bool RoutineScheduler::Ready(const Routine::promise_type& p, long frame) const {
    switch (p.wait) {
    case WaitKind::None:
        return true;
    case WaitKind::NextFrame:
        return p.suspendFrame < frame;
    case WaitKind::GameTime:
        return p.suspendFrame < frame && detail::GameTimeNow() + TimeEpsilon >= p.until;
    case WaitKind::RealTime:
        return p.suspendFrame < frame && detail::RealTimeNow() + TimeEpsilon >= p.until;
    case WaitKind::EndOfFrame:
        return false;
    case WaitKind::Until:
        return p.suspendFrame < frame && p.predicate && p.predicate(p.predicateContext);
    case WaitKind::Child:
        return p.childDone;
    case WaitKind::Handle:
        return !IsRunning(RoutineHandle{p.waitOnId});
    }
    return true;
}

void RoutineScheduler::RunDue(long frame) {
    // Routines started while this runs have already had their first run; they wait for the next frame.
    size_t n = _entries.size();
    for (size_t i = 0; i < n; ++i) {
        Routine::Handle h = _entries[i];
        if (!h) continue;
        auto& p = h.promise();
        // Cancellation comes before the wait is tested, so a cancelled routine ends without
        // waiting out its time.
        if (p.token.IsCancellationRequested()) {
            Kill(i);
            continue;
        }
        if (p.wait == WaitKind::EndOfFrame || !Ready(p, frame)) continue;
        ResumeAt(i);
    }
    Compact();
}

void RoutineScheduler::RunEndOfFrame() {
    size_t n = _entries.size();
    for (size_t i = 0; i < n; ++i) {
        Routine::Handle h = _entries[i];
        if (!h || h.promise().wait != WaitKind::EndOfFrame) continue;
        if (h.promise().token.IsCancellationRequested()) {
            Kill(i);
            continue;
        }
        ResumeAt(i);
    }
    Compact();
}

void RoutineScheduler::Compact() {
    if (!_dirty || _phaseDepth > 0) return;
    _entries.erase(std::remove(_entries.begin(), _entries.end(), Routine::Handle{}), _entries.end());
    _dirty = false;
}

// Destroys frames without the running test of Kill and without telling waiters, so no routine may
// be on the call stack when it is called.
void RoutineScheduler::StopEverything() {
    for (size_t i = 0; i < _entries.size(); ++i) {
        if (!_entries[i]) continue;
        Routine::Handle h = _entries[i];
        _entries[i] = {};
        h.destroy();
    }
    _entries.clear();
    _dirty = false;
}

} // namespace host
