#pragma once
// For tests of the frame's own writers: one step of the clocks or one latch of input, without a
// scene around it. Game code never links host_testing, so it cannot call these.

#include "host/core/Input.h"
#include "host/core/Time.h"

namespace host::testing {

struct FrameAccess {
    static void BeginFrame(float unscaledDelta) { Time::BeginFrame(unscaledDelta); }
    static void LatchInput() { Input::Latch(); }
};

} // namespace host::testing
