#pragma once
// Encodes a run as a replay file (host/platform/ReplayFormat.h), a frame at a time. It holds the
// bytes only: the caller writes them out after each frame, so what is on disk is whole records.

#include "host/platform/ReplayFormat.h"

#include <string>
#include <string_view>

namespace host {

class ReplayWriter {
public:
    // Bytes() starts with the magic, the version and the header.
    explicit ReplayWriter(const ReplayHeader& header);

    // Gathers an event for the frame about to run.
    void Add(const InputEvent& event);
    // The gathered events and the frame's duration become the next frame's record.
    void EndFrame(float duration);
    // The end record; nothing may follow it.
    void Finish();
    long Frames() const { return _frames; }

    // What has been encoded since the last ClearBytes: whole records only.
    std::string_view Bytes() const { return _out; }
    void ClearBytes() { _out.clear(); }

private:
    std::string _out;
    std::string _events; // the events of the frame being gathered, encoded
    uint32_t _eventCount = 0;
    uint32_t _crc = 0; // over every frame record so far
    long _frames = 0;
    bool _hasDuration = false;
    float _duration = 0;
    bool _finished = false;
};

} // namespace host
