// Any bytes as a replay file: refused with a reason, or read whole, never a crash, a hang or a
// huge allocation. Built without the checksums (FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION) so the
// fuzzer reaches the fields behind them. A file it accepts plays every frame it counts, and what
// it holds writes out to a file that reads back to the same bytes again.

#include "host/platform/ReplayReader.h"
#include "host/platform/ReplayWriter.h"

#include <cstdlib>
#include <string>

namespace {
// Reads `bytes` and writes what it holds out again; false when the reader refuses them.
bool Rewrite(std::string_view bytes, std::string& out) {
    host::ReplayReader reader;
    std::string error;
    if (!reader.Open(bytes, error)) {
        if (error.empty()) std::abort();
        return false;
    }
    host::ReplayWriter writer(reader.Header());
    host::ReplayFrame frame;
    long frames = 0;
    while (reader.Next(frame)) {
        for (const host::InputEvent& e : frame.events)
            writer.Add(e);
        writer.EndFrame(frame.duration);
        ++frames;
    }
    if (frames != reader.FrameCount()) std::abort();
    if (reader.Complete()) writer.Finish();
    out = writer.Bytes();
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string first, second;
    if (!Rewrite(std::string_view(reinterpret_cast<const char*>(data), size), first)) return 0;
    // A duration given again where it did not change is written once: never longer than the input.
    if (first.size() > size) std::abort();
    if (!Rewrite(first, second) || second != first) std::abort();
    return 0;
}
