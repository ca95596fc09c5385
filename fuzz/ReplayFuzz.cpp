// Any bytes as a replay file: refused with a reason, or read whole, never a crash, a hang or a
// huge allocation. The reader keeps its checksums: half the inputs are read as they come, so the
// checks meet damaged files; the other half have their checksums made right first, so the fuzzer
// reaches the fields behind them. A file it accepts plays every frame it counts, and what it holds
// writes out to a file that reads back to the same bytes again.

#include "host/platform/ReplayFormat.h"
#include "host/platform/ReplayReader.h"
#include "host/platform/ReplayWriter.h"

#include <cstdlib>
#include <string>

namespace {
uint32_t U32At(const std::string& s, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | static_cast<unsigned char>(s[at + static_cast<size_t>(i)]);
    return v;
}
void PutU32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        s[at + static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
}

// The header's checksum, and that of the frames when the bytes end as an end record does (a tag,
// a count and a checksum), made to match what they cover.
void Seal(std::string& s) {
    const size_t sizeAt = sizeof host::ReplayFormat::Magic + 4;
    if (s.size() < sizeAt + 4) return;
    const size_t headerSize = U32At(s, sizeAt);
    const size_t crcAt = sizeAt + 4 + headerSize;
    if (headerSize > s.size() || crcAt + 4 > s.size()) return;
    PutU32(s, crcAt, host::ReplayFormat::Crc32(std::string_view(s).substr(sizeAt + 4, headerSize)));
    const size_t framesStart = crcAt + 4, endSize = 1 + 8 + 4;
    if (s.size() < framesStart + endSize ||
        static_cast<uint8_t>(s[s.size() - endSize]) != host::ReplayFormat::EndTag)
        return;
    const size_t framesEnd = s.size() - endSize;
    PutU32(s, s.size() - 4,
           host::ReplayFormat::Crc32(std::string_view(s).substr(framesStart, framesEnd - framesStart)));
}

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
    // The first byte chooses: its low bit set, the checksums are made right.
    if (size == 0) return 0;
    std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] & 1) Seal(input);
    size = input.size();
    std::string first, second;
    if (!Rewrite(input, first)) return 0;
    // A duration given again where it did not change is written once: never longer than the input.
    if (first.size() > size) std::abort();
    if (!Rewrite(first, second) || second != first) std::abort();
    return 0;
}
