#pragma once
// Reads a replay file (host/platform/ReplayFormat.h). Open checks all of it before the first frame
// is played, so a damaged file is refused whole and never plays a different game.

#include "host/platform/ReplayFormat.h"

#include <string>
#include <string_view>

namespace host {

class ReplayReader {
public:
    // `bytes` must outlive the reader. False with `error` saying what is wrong (without the file's
    // name): not a replay, another version, cut off inside a record, a value out of its range, a
    // checksum that does not match, bytes after the end.
    bool Open(std::string_view bytes, std::string& error);

    const ReplayHeader& Header() const { return _header; }
    long FrameCount() const { return _frameCount; }
    // False for a file that stops at a frame boundary without its end record: the prefix a run
    // leaves when it is killed or crashes.
    bool Complete() const { return _complete; }

    // The frames in order, from the first after Open; false after the last.
    bool Next(ReplayFrame& frame);

private:
    std::string_view _bytes;
    ReplayHeader _header;
    size_t _framesStart = 0, _framesEnd = 0, _at = 0;
    long _frameCount = 0, _next = 0;
    float _duration = 0;
    bool _complete = false;
};

} // namespace host
