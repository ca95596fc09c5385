#pragma once
// Runs the scene's routines and delayed calls. One per scene; the frame loop drives it.

#include "host/core/Routine.h"

#include <vector>

namespace host {

class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine at once up to its first wait. A routine that ends there returns a handle
    // that is already not running.
    RoutineHandle Start(Routine routine, Component* owner, bool delayedCall = false);
    RoutineHandle StartDetached(Routine routine, CancellationToken token);
    void Stop(RoutineHandle handle);
    // Routines of one component; delayed calls only when asked (deactivation leaves them running).
    void StopAllOf(const Component* owner, bool routines, bool delayedCalls);
    bool IsRunning(RoutineHandle handle) const;
    int CountOf(const Component* owner, bool delayedCalls) const;
    size_t ActiveCount() const;
    void Reserve(size_t routines) { _entries.reserve(routines); }

    // Frame-loop side.
    void RunDue(long frame);
    void RunEndOfFrame();
    void StopEverything();

    static RoutineScheduler* Current();
    void MakeCurrent();

private:
    RoutineHandle Launch(Routine::Handle h);
    bool Ready(const Routine::promise_type& p, long frame) const;
    void ResumeAt(size_t index);
    void Kill(size_t index);
    void Finish(size_t index);
    void NotifyWaiter(uint64_t waiterId);
    long IndexOf(uint64_t id) const;
    void Compact();

    std::vector<Routine::Handle> _entries;
    uint64_t _nextId = 1;
    bool _dirty = false;
    int _phaseDepth = 0;
};

} // namespace host
