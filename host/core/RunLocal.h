#pragma once
// A static field whose value belongs to the run, not to the process: each runtime
// (host/core/Runtime.h) has its own, starting from T's defaults. The field itself is an empty
// constant; `*field` and `field->` reach the current runtime's value.
//
//   static inline const host::RunLocal<Owner, host::Ref<Owner>> Instance;
//   *Instance = this;
//
// Owner and T name the value together: one class keeps at most one RunLocal of each type.

#include "host/core/Runtime.h"

namespace host {

template <class Owner, class T> class RunLocal {
public:
    constexpr RunLocal() = default;
    T& operator*() const { return Runtime::Current().Part<Box>().value; }
    T* operator->() const { return &**this; }

private:
    struct Box {
        T value{};
    };
};

} // namespace host
