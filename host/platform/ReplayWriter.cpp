/*
 * Builds the byte stream that ReplayReader reads, low byte first. The constructor writes the
 * header; Add then encodes events into a side buffer, and EndFrame turns that buffer into one
 * record, adds it to the running checksum and empties it. Finish closes the stream with the frame
 * count and that checksum, after which Add and EndFrame do nothing. Count and checksum are kept
 * apart from the output, so the caller may clear the bytes between frames.
 */
#include "host/platform/ReplayWriter.h"

#include <algorithm>
#include <cstring>

namespace host {

namespace {
void U8(std::string& out, uint8_t v) {
    out.push_back(static_cast<char>(v));
}
void U16(std::string& out, uint16_t v) {
    // Shifting instead of copying memory gives the same file on any machine.
    for (int i = 0; i < 2; ++i)
        U8(out, static_cast<uint8_t>(v >> (8 * i)));
}
void U32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        U8(out, static_cast<uint8_t>(v >> (8 * i)));
}
void U64(std::string& out, uint64_t v) {
    for (int i = 0; i < 8; ++i)
        U8(out, static_cast<uint8_t>(v >> (8 * i)));
}
void F32(std::string& out, float v) {
    uint32_t bits;
    // The exact bits are kept, so a replayed value does not differ by a rounding.
    std::memcpy(&bits, &v, sizeof bits);
    U32(out, bits);
}
void F64(std::string& out, double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    U64(out, bits);
}
// 200 becomes C8 01: its low seven bits with the high bit set, then 200 >> 7 = 1. The loop ends at
// the first value below 0x80, so no padding byte is added, as the reader's Varint demands.
void Varint(std::string& out, uint32_t v) {
    while (v >= 0x80) {
        U8(out, static_cast<uint8_t>(v | 0x80));
        v >>= 7;
    }
    U8(out, static_cast<uint8_t>(v));
}
// Values beyond the reader's bounds are cut to them here, so the writer never makes a file the
// reader refuses.
void Str(std::string& out, std::string_view s, size_t max) {
    // `max` counts bytes and must fit 16 bits, or the length written next would not match the
    // bytes appended.
    s = s.substr(0, max);
    U16(out, static_cast<uint16_t>(s.size()));
    out.append(s);
}
} // namespace

ReplayWriter::ReplayWriter(const ReplayHeader& h) {
    _out.append(reinterpret_cast<const char*>(ReplayFormat::Magic), sizeof ReplayFormat::Magic);
    U32(_out, ReplayFormat::Version);
    // The header is built apart because its length goes in front of it and its checksum behind.
    std::string b;
    Str(b, h.programVersion, ReplayFormat::MaxStringBytes);
    U64(b, h.seed);
    U8(b, static_cast<uint8_t>((h.headless ? 1 : 0) | (h.autoplay ? 2 : 0) | (h.fullscreen ? 4 : 0)));
    F64(b, h.fixedDt);
    U32(b, static_cast<uint32_t>(h.windowWidth));
    U32(b, static_cast<uint32_t>(h.windowHeight));
    U32(b, static_cast<uint32_t>(h.screenWidth));
    U32(b, static_cast<uint32_t>(h.screenHeight));
    F32(b, h.screenDpi);
    U64(b, static_cast<uint64_t>(h.clockTicks));
    U32(b, static_cast<uint32_t>(h.startLevel));
    Str(b, h.scene, ReplayFormat::MaxLayoutNameBytes);
    // The count and the loop stop at the same limit; if they differed, the reader would take the
    // following fields for layouts.
    U8(b, static_cast<uint8_t>(std::min(h.layouts.size(), ReplayFormat::MaxLayouts)));
    for (size_t i = 0; i < h.layouts.size() && i < ReplayFormat::MaxLayouts; ++i) {
        Str(b, h.layouts[i].name, ReplayFormat::MaxLayoutNameBytes);
        Str(b, h.layouts[i].path, ReplayFormat::MaxStringBytes);
        U64(b, h.layouts[i].size);
        U64(b, h.layouts[i].fingerprint);
    }
    U8(b, static_cast<uint8_t>(std::min(h.files.size(), ReplayFormat::MaxFiles)));
    for (size_t i = 0; i < h.files.size() && i < ReplayFormat::MaxFiles; ++i) {
        Str(b, h.files[i].name, ReplayFormat::MaxNameBytes);
        std::string_view bytes = std::string_view(h.files[i].bytes).substr(0, ReplayFormat::MaxFileBytes);
        U32(b, static_cast<uint32_t>(bytes.size()));
        b.append(bytes);
    }
    U32(_out, static_cast<uint32_t>(b.size()));
    _out.append(b);
    U32(_out, ReplayFormat::Crc32(b));
}

void ReplayWriter::Add(const InputEvent& e) {
    // Events beyond a frame's limit are dropped, which keeps the count within what ReadFrame
    // accepts.
    if (_finished || _eventCount >= ReplayFormat::MaxEventsPerFrame) return;
    ++_eventCount;
    U8(_events, static_cast<uint8_t>(e.kind));
    // After the kind byte each kind has its own layout, which ReadEvent must read in the same
    // order.
    switch (e.kind) {
    case InputEvent::Kind::Pointer:
    case InputEvent::Kind::Key:
    case InputEvent::Kind::ControllerButton:
        U8(_events, static_cast<uint8_t>(e.index));
        U8(_events, e.down ? 1 : 0);
        break;
    case InputEvent::Kind::PointerPosition:
        F32(_events, e.position.x);
        F32(_events, e.position.y);
        break;
    case InputEvent::Kind::Axis:
        U8(_events, static_cast<uint8_t>(e.index));
        F32(_events, e.position.x);
        break;
    case InputEvent::Kind::Touch:
        U8(_events, static_cast<uint8_t>(e.index));
        F32(_events, e.position.x);
        F32(_events, e.position.y);
        U8(_events, e.down ? 1 : 0);
        break;
    case InputEvent::Kind::Text: {
        // Cut before the length is taken, so the length and the bytes agree.
        std::string_view text = std::string_view(e.text).substr(0, ReplayFormat::MaxTextBytes);
        Varint(_events, static_cast<uint32_t>(text.size()));
        _events.append(text);
        break;
    }
    case InputEvent::Kind::ScreenSize:
        U32(_events, static_cast<uint32_t>(e.width));
        U32(_events, static_cast<uint32_t>(e.height));
        break;
    case InputEvent::Kind::ScreenDpi:
        F32(_events, e.position.x);
        break;
    case InputEvent::Kind::Pause:
        U8(_events, e.down ? 1 : 0);
        break;
    }
}

void ReplayWriter::EndFrame(float duration) {
    if (_finished) return;
    // Records the caller has not cleared yet may still stand in front of this one.
    const size_t start = _out.size();
    // Compares bits, not values: 0 and -0 count as different and a repeated NaN as equal, so the
    // reader inherits exactly what was given. For frames of 0.02, 0.02 and 0.03 seconds only the
    // first and third store a duration.
    const bool newDuration = !_hasDuration || std::memcmp(&duration, &_duration, sizeof duration) != 0;
    U8(_out, static_cast<uint8_t>(ReplayFormat::FrameTag | (newDuration ? ReplayFormat::NewDuration : 0) |
                                  (_eventCount > 0 ? ReplayFormat::HasEvents : 0)));
    if (newDuration) F32(_out, duration);
    if (_eventCount > 0) {
        Varint(_out, _eventCount);
        _out.append(_events);
    }
    // Continues from the previous checksum over this record's bytes alone, which gives the same
    // result as one pass over all the records.
    _crc = ReplayFormat::Crc32(std::string_view(_out).substr(start), _crc);
    _hasDuration = true;
    _duration = duration;
    // Emptied only now, after the record has taken the events in.
    _events.clear();
    _eventCount = 0;
    ++_frames;
}

void ReplayWriter::Finish() {
    if (_finished) return;
    _finished = true;
    // Left out of the checksum, which covers frame records only.
    U8(_out, ReplayFormat::EndTag);
    U64(_out, static_cast<uint64_t>(_frames));
    U32(_out, _crc);
}

} // namespace host
