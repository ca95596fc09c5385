// Any bytes as an arena file and as a lane file (the two readers share their JSON reading): a
// layout or one error line, never a crash or a hang. An error is "<file>: <where>: expected <what>"
// and plain text (no control characters, whole UTF-8); an arena it accepts has the six cameras in
// index order and enough start positions, a lane leaves every gap a lane to run on.

#include "scene/LaneLayout.h"
#include "scene/LevelLayout.h"

#include <cstdlib>
#include <string_view>

namespace {

bool PlainText(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 || c == 0x7f) return false;
        size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
        if (length == 0 || i + length > s.size()) return false;
        for (size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xc0) != 0x80) return false;
        i += length;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    LaneLayoutResult lane = ReadLaneLayout(text, "lane.json");
    if (!lane.ok()) {
        if (!lane.error.starts_with("lane.json: ") || lane.error.find(": expected ") == std::string::npos ||
            !PlainText(lane.error))
            std::abort();
    } else {
        for (const LaneLayout::Gap& g : lane.layout.gaps)
            if (g.lanes.empty() || static_cast<int>(g.lanes.size()) >= lane.layout.road.lanes) std::abort();
    }
    LevelLayoutResult r = ReadLevelLayout(text, "arena.json");
    if (!r.ok()) {
        if (!r.error.starts_with("arena.json: ") || r.error.find(": expected ") == std::string::npos)
            std::abort();
        if (!PlainText(r.error)) std::abort();
        return 0;
    }
    if (r.layout.cameras.size() != 6 || r.layout.startPositions.size() < 6) std::abort();
    for (int i = 0; i < 6; ++i)
        if (r.layout.cameras[i].index != i) std::abort();
    return 0;
}
