/*
 * Decodes a replay held in memory, whose numbers are stored low byte first. Open checks the
 * opening bytes, the version, the header with its checksum, and then walks the frame records once
 * without storing them, to check and count them. Next walks the same records again through the
 * same ReadFrame, this time filling the caller's frame, so both passes accept the same bytes. The
 * helpers share one convention: false with an empty `error` means the bytes ran out, and the
 * caller that knows the place words that message.
 */
#include "host/platform/ReplayReader.h"

#include "host/core/Input.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace host {

namespace {
// A read position over bytes it does not own. A fixed-width read either takes all its bytes or
// leaves both the position and the output as they were. `at` must not lie beyond the end, because
// Left subtracts without a sign and would wrap to a huge number.
class Cursor {
public:
    Cursor(std::string_view bytes, size_t at) : _bytes(bytes), _at(at) {}
    size_t At() const { return _at; }
    size_t Left() const { return _bytes.size() - _at; }

    bool U8(uint8_t& v) {
        return Take(1, [&](const unsigned char* p) { v = p[0]; });
    }
    bool U16(uint16_t& v) {
        // The low byte comes first whatever the machine's own order: bytes 34 12 give 0x1234.
        return Take(2, [&](const unsigned char* p) { v = static_cast<uint16_t>(p[0] | p[1] << 8); });
    }
    bool U32(uint32_t& v) {
        return Take(4, [&](const unsigned char* p) {
            v = 0;
            // Starts at the last byte, which is the highest, and shifts it up as the lower ones
            // follow.
            for (int i = 3; i >= 0; --i)
                v = v << 8 | p[i];
        });
    }
    bool U64(uint64_t& v) {
        return Take(8, [&](const unsigned char* p) {
            v = 0;
            for (int i = 7; i >= 0; --i)
                v = v << 8 | p[i];
        });
    }
    bool F32(float& v) {
        uint32_t bits;
        if (!U32(bits)) return false;
        // Copies the bits instead of converting the number, so a float comes back exactly as it
        // was written, NaN included.
        std::memcpy(&v, &bits, sizeof v);
        return true;
    }
    bool F64(double& v) {
        uint64_t bits;
        if (!U64(bits)) return false;
        std::memcpy(&v, &bits, sizeof v);
        return true;
    }
    // Seven bits a byte, lowest group first; a set high bit says another byte follows. AC 02 gives
    // 0x2C + (2 << 7) = 300. The pair 80 00 is refused, since zero is written as the single byte
    // 00. Unlike the fixed-width reads, a failure here leaves the position after the bytes already
    // taken.
    bool Varint(uint32_t& v) {
        v = 0;
        // Five bytes at most, at shifts 0 to 28; the fifth has room for only four bits of the 32,
        // hence the 0x10 bound on it.
        for (int shift = 0; shift < 35; shift += 7) {
            uint8_t b;
            if (!U8(b)) return false;
            v |= static_cast<uint32_t>(b & 0x7F) << shift;
            // One way only to write a number: no padding bytes, nothing beyond 32 bits.
            if (!(b & 0x80)) return (shift == 0 || b != 0) && (shift < 28 || b < 0x10);
        }
        // The fifth byte still announced another one.
        return false;
    }
    // The length is checked against what is left before anything is copied.
    bool Bytes(size_t n, std::string& out) {
        // Compares with what is left instead of adding n to the position, a sum that could
        // overflow.
        if (n > Left()) return false;
        out.assign(_bytes.data() + _at, n);
        _at += n;
        return true;
    }

private:
    // The one place where fixed-width reads check and move the position. `read` runs only when all
    // n bytes are there, so it may index p[0] to p[n - 1] freely.
    template <typename F> bool Take(size_t n, F&& read) {
        if (n > Left()) return false;
        read(reinterpret_cast<const unsigned char*>(_bytes.data() + _at));
        _at += n;
        return true;
    }
    std::string_view _bytes;
    size_t _at;
};

// A count; a failure that is not the end of the bytes is a count written in too many bytes.
bool Count(Cursor& c, uint32_t& v, std::string& error) {
    // Varint does not say why it failed, so the bytes still left decide whether this is worded
    // here or left for the caller to report as a cut-off record.
    if (c.Varint(v)) return true;
    if (c.Left() > 0) error = "a count written in more bytes than it takes";
    return false;
}

// Words a range error. std::to_string writes six decimals, so trailing zeros and then a bare point
// are dropped: 64.000000 becomes 64 and 0.100000 becomes 0.1.
std::string Range(double v, double lo, double hi) {
    auto text = [](double x) {
        std::string s = std::to_string(x);
        // Without a point the zeros are part of the number, and "nan" or "inf" has none to drop.
        if (s.find('.') != std::string::npos) {
            s.erase(s.find_last_not_of('0') + 1);
            if (s.back() == '.') s.pop_back();
        }
        return s;
    };
    return text(v) + " is out of range [" + text(lo) + ", " + text(hi) + "]";
}

bool InRange(float v, float lo, float hi) {
    // Both ends are allowed; NaN and the infinities are refused.
    return std::isfinite(v) && v >= lo && v <= hi;
}

// One event; `error` names what is wrong in it.
bool ReadEvent(Cursor& c, InputEvent& e, std::string& error) {
    uint8_t kind = 0;
    if (!c.U8(kind)) return false;
    // Kinds are numbered from 1, so KindCount itself is a valid kind and 0 is not.
    if (kind < 1 || kind > InputEvent::KindCount) {
        error = "an input event of unknown kind " + std::to_string(kind);
        return false;
    }
    // ReadFrame reuses one event for the whole record; without this reset a key event would still
    // carry the text or position of the event before it.
    e = InputEvent{};
    e.kind = static_cast<InputEvent::Kind>(kind);
    uint8_t index = 0, down = 0;
    // The three readers below each take one part of an event and store it in `e`. They return
    // false with `error` empty when the bytes end, and with a message when the value is bad.
    auto flag = [&]() {
        if (!c.U8(down)) return false;
        if (down > 1) {
            error = "a pressed flag of " + std::to_string(down) + " (0 or 1)";
            return false;
        }
        e.down = down == 1;
        return true;
    };
    // Reads a one-byte index that must be below `count`: with a count of 3, the values 0, 1 and 2
    // pass.
    auto indexIn = [&](int count, const char* what) {
        if (!c.U8(index)) return false;
        if (index >= count) {
            error = std::string(what) + " " + std::to_string(index) + " is out of range [0, " +
                    std::to_string(count - 1) + "]";
            return false;
        }
        e.index = index;
        return true;
    };
    auto position = [&]() {
        if (!c.F32(e.position.x) || !c.F32(e.position.y)) return false;
        if (!InRange(e.position.x, -ReplayFormat::MaxCoordinate, ReplayFormat::MaxCoordinate) ||
            !InRange(e.position.y, -ReplayFormat::MaxCoordinate, ReplayFormat::MaxCoordinate)) {
            error = "a position that is not a number of pixels within 10000000";
            return false;
        }
        return true;
    };
    // The order of the parts in each case is the byte order of the file and must match
    // ReplayWriter::Add. The && chains keep that order and stop at the first part that fails.
    switch (e.kind) {
    case InputEvent::Kind::Pointer:
        return indexIn(3, "pointer button") && flag();
    case InputEvent::Kind::PointerPosition:
        return position();
    case InputEvent::Kind::Key:
        if (!indexIn(static_cast<int>(Key::Count), "key")) return false;
        // Zero passes the range check above but names no key, so it needs its own refusal.
        if (index == 0) {
            error = "key 0 (no key)";
            return false;
        }
        return flag();
    case InputEvent::Kind::Axis:
        if (!indexIn(2, "axis") || !c.F32(e.position.x)) return false;
        // NaN is a meaningful axis value, not damage: Window passes it to Input::SetAxisOverride
        // when the stick rests in its dead zone or the controller is removed.
        if (!std::isnan(e.position.x) && !InRange(e.position.x, -1, 1)) {
            error = "axis value " + Range(e.position.x, -1, 1);
            return false;
        }
        return true;
    case InputEvent::Kind::Touch:
        return indexIn(Input::MaxTouches, "finger") && position() && flag();
    case InputEvent::Kind::ControllerButton:
        return indexIn(2, "controller button") && flag();
    case InputEvent::Kind::Text: {
        uint32_t n = 0;
        if (!Count(c, n, error)) return false;
        // Checked before Bytes runs, so a damaged length cannot ask for a large copy.
        if (n == 0 || n > ReplayFormat::MaxTextBytes) {
            error = "a text of " + std::to_string(n) + " bytes (1 to 4096)";
            return false;
        }
        return c.Bytes(n, e.text);
    }
    case InputEvent::Kind::ScreenSize: {
        uint32_t w = 0, h = 0;
        if (!c.U32(w) || !c.U32(h)) return false;
        // Tested while still unsigned; after this both values fit an int.
        if (w < 1 || h < 1 || w > 65535 || h > 65535) {
            error = "a screen size of " + std::to_string(w) + "x" + std::to_string(h) + " (each 1 to 65535)";
            return false;
        }
        e.width = static_cast<int>(w);
        e.height = static_cast<int>(h);
        return true;
    }
    case InputEvent::Kind::ScreenDpi:
        if (!c.F32(e.position.x)) return false;
        if (!InRange(e.position.x, 0, 100000)) {
            error = "screen dpi " + Range(e.position.x, 0, 100000);
            return false;
        }
        return true;
    case InputEvent::Kind::Pause:
        return flag();
    }
    // A kind added to the enum needs a case above. Without one its events end here with `error`
    // empty, which Open reports as a truncated file.
    return false;
}

// One frame record after its tag has been read. `error` stays empty when the record is cut off.
bool ReadFrame(Cursor& c, uint8_t tag, bool haveDuration, float& duration, ReplayFrame* frame,
               std::string& error) {
    // With the two option bits masked out, what remains must be exactly the frame tag; any other
    // bit makes the record unknown.
    if ((tag & ~(ReplayFormat::NewDuration | ReplayFormat::HasEvents)) != ReplayFormat::FrameTag) {
        error = "a record of unknown kind " + std::to_string(tag);
        return false;
    }
    // `duration` goes in and out: a record without this bit leaves the caller's value alone and so
    // lasts as long as the frame before it.
    if (tag & ReplayFormat::NewDuration) {
        if (!c.F32(duration)) return false;
        if (!InRange(duration, 0, static_cast<float>(ReplayFormat::MaxFrameSeconds))) {
            error = "a frame duration of " + Range(duration, 0, ReplayFormat::MaxFrameSeconds) + " seconds";
            return false;
        }
    } else if (!haveDuration) {
        // Nothing to inherit yet, so a first record without a duration has no meaning.
        error = "no frame duration (the first frame must give one)";
        return false;
    }
    // Open passes null to check a record without keeping it. Next passes a frame the caller may be
    // reusing, so its old events are emptied first.
    if (frame) {
        frame->duration = duration;
        frame->events.clear();
    }
    if (!(tag & ReplayFormat::HasEvents)) return true;
    uint32_t count = 0;
    if (!Count(c, count, error)) return false;
    // A frame without events is written without the HasEvents bit, so a zero count after that bit
    // is refused.
    if (count == 0 || count > ReplayFormat::MaxEventsPerFrame) {
        error = std::to_string(count) + " input events (1 to 65536 when any)";
        return false;
    }
    InputEvent e;
    for (uint32_t i = 0; i < count; ++i) {
        if (!ReadEvent(c, e, error)) {
            // Events are numbered from 1, and Open puts the frame in front: "frame 3: event 2: key
            // 0 (no key)". An empty error stays empty, or a cut-off file would look like a bad
            // value.
            if (!error.empty()) error = "event " + std::to_string(i + 1) + ": " + error;
            return false;
        }
        if (frame) frame->events.push_back(e);
    }
    return true;
}

// A two-byte length, then that many bytes. It always words its own failure, since inside the
// header block running out means that a length disagrees with the block's size.
bool ReadString(Cursor& c, size_t max, std::string& out, const char* what, std::string& error) {
    uint16_t n = 0;
    if (!c.U16(n)) {
        error = std::string("header: ends inside ") + what;
        return false;
    }
    if (n > max) {
        error = std::string("header: ") + what + " of " + std::to_string(n) + " bytes (at most " +
                std::to_string(max) + ")";
        return false;
    }
    if (!c.Bytes(n, out)) {
        error = std::string("header: ends inside ") + what;
        return false;
    }
    return true;
}

// Reads the fields in the order the ReplayWriter constructor writes them; a change to one needs
// the same change in the other. `h` must come in with empty lists, because entries are appended
// and each is compared with those already there.
bool ReadHeader(std::string_view block, ReplayHeader& h, std::string& error) {
    Cursor c(block, 0);
    // The read is the argument, so it has already run when `what` is used to name the field the
    // block ended in.
    auto need = [&](bool ok, const char* what) {
        if (!ok) error = std::string("header: ends inside ") + what;
        return ok;
    };
    // Checks the unsigned value before it becomes an int. A width of -1 is stored as 4294967295
    // and so falls above the upper bound.
    auto size = [&](uint32_t v, uint32_t lo, uint32_t hi, const char* what, int& out) {
        if (v < lo || v > hi) {
            error = std::string("header: ") + what + " " + Range(v, lo, hi);
            return false;
        }
        out = static_cast<int>(v);
        return true;
    };
    if (!ReadString(c, ReplayFormat::MaxStringBytes, h.programVersion, "the program version", error))
        return false;
    uint8_t flags = 0;
    uint32_t ww = 0, wh = 0, sw = 0, sh = 0, level = 0;
    uint64_t ticks = 0;
    // The || chain reads the fields strictly in file order and stops at the first that is cut off,
    // so `error` names that one.
    if (!need(c.U64(h.seed), "the seed") || !need(c.U8(flags), "the flags") ||
        !need(c.F64(h.fixedDt), "the fixed frame time") || !need(c.U32(ww) && c.U32(wh), "the window size") ||
        !need(c.U32(sw) && c.U32(sh) && c.F32(h.screenDpi), "the screen size") ||
        !need(c.U64(ticks), "the start time") || !need(c.U32(level), "the start level"))
        return false;
    // Bits 1, 2 and 4 are the known flags, together 7; a higher bit is refused instead of ignored.
    if (flags > 7) {
        error = "header: unknown flags " + std::to_string(flags);
        return false;
    }
    h.headless = flags & 1;
    h.autoplay = flags & 2;
    h.fullscreen = flags & 4;
    // Zero means no fixed step. The bound has a little slack so that a 0.1 carrying a rounding
    // error still passes, and the test is a negated "in range" so that NaN, which fails every
    // comparison, is refused.
    if (!(h.fixedDt == 0 || (h.fixedDt >= 1e-4 && h.fixedDt <= 0.1 + 1e-9))) {
        error = "header: the fixed frame time " + Range(h.fixedDt, 0.0001, 0.1) + " (or 0 for none)";
        return false;
    }
    if (!size(ww, 64, 8192, "the window width", h.windowWidth) ||
        !size(wh, 64, 8192, "the window height", h.windowHeight) ||
        !size(sw, 1, 65535, "the screen width", h.screenWidth) ||
        !size(sh, 1, 65535, "the screen height", h.screenHeight) ||
        !size(level, 0, 1000000, "the start level", h.startLevel))
        return false;
    if (!InRange(h.screenDpi, 0, 100000)) {
        error = "header: the screen dpi " + Range(h.screenDpi, 0, 100000);
        return false;
    }
    h.clockTicks = static_cast<int64_t>(ticks);
    // A stored value with its top bit set turns negative in the cast above.
    if (h.clockTicks < 0) {
        error = "header: a start time before the year 1";
        return false;
    }
    if (!ReadString(c, ReplayFormat::MaxLayoutNameBytes, h.scene, "the scene's name", error)) return false;
    uint8_t layouts = 0;
    if (!need(c.U8(layouts), "the layouts")) return false;
    if (layouts > ReplayFormat::MaxLayouts) {
        error = "header: " + std::to_string(layouts) + " layouts (at most 8)";
        return false;
    }
    for (uint8_t i = 0; i < layouts; ++i) {
        ReplayHeader::Layout l;
        if (!ReadString(c, ReplayFormat::MaxLayoutNameBytes, l.name, "a layout's name", error) ||
            !ReadString(c, ReplayFormat::MaxStringBytes, l.path, "a layout's path", error))
            return false;
        if (!need(c.U64(l.size) && c.U64(l.fingerprint), "a layout's identity")) return false;
        // Names must be unique; comparing with each earlier entry is cheap for a list this short.
        for (const ReplayHeader::Layout& other : h.layouts)
            if (other.name == l.name) {
                error = "header: the layout " + l.name + " is listed twice";
                return false;
            }
        h.layouts.push_back(std::move(l));
    }
    uint8_t files = 0;
    if (!need(c.U8(files), "the data files")) return false;
    if (files > ReplayFormat::MaxFiles) {
        error = "header: " + std::to_string(files) + " data files (at most 16)";
        return false;
    }
    for (uint8_t i = 0; i < files; ++i) {
        ReplayHeader::File f;
        if (!ReadString(c, ReplayFormat::MaxNameBytes, f.name, "a data file's name", error)) return false;
        // Checked as soon as the name is read, so a refused name never enters the header's list.
        if (!ReplayFormat::IsPlainFileName(f.name)) {
            error =
                "header: the data file name \"" + f.name + "\" is not a plain path inside the data folder";
            return false;
        }
        for (const ReplayHeader::File& other : h.files)
            if (other.name == f.name) {
                error = "header: the data file " + f.name + " is listed twice";
                return false;
            }
        uint32_t n = 0;
        if (!need(c.U32(n), "a data file's length")) return false;
        // Refused before the contents are copied out of the block.
        if (n > ReplayFormat::MaxFileBytes) {
            error =
                "header: the data file " + f.name + " of " + std::to_string(n) + " bytes (at most 16 MiB)";
            return false;
        }
        if (!need(c.Bytes(n, f.bytes), "a data file")) return false;
        h.files.push_back(std::move(f));
    }
    // The fields must use up the block exactly; leftover bytes mean that its size and its contents
    // disagree.
    if (c.Left() != 0) {
        error = "header: " + std::to_string(c.Left()) + " bytes after its last field";
        return false;
    }
    return true;
}
} // namespace

// Starts from a fresh reader, so it may be called again for another file. Checks run from the
// front and the first failure is the one reported. A failure can leave the header or the frame
// count partly filled, so use them only after true.
bool ReplayReader::Open(std::string_view bytes, std::string& error) {
    *this = ReplayReader{};
    error.clear();
    _bytes = bytes;
    constexpr size_t magicSize = sizeof ReplayFormat::Magic;
    const std::string_view magic(reinterpret_cast<const char*>(ReplayFormat::Magic), magicSize);
    if (bytes.empty()) {
        error = "not a replay file (it is empty)";
        return false;
    }
    // Compares only as many bytes as the file has. A file holding just the first bytes of the
    // magic passes here and is called truncated below, while a differing byte makes it no replay
    // at all.
    if (bytes.substr(0, magicSize) != magic.substr(0, std::min(magicSize, bytes.size()))) {
        error = "not a replay file (it does not begin as one)";
        return false;
    }
    // The smaller of the two keeps the position inside a file shorter than the magic.
    Cursor c(bytes, std::min(magicSize, bytes.size()));
    uint32_t version = 0;
    if (bytes.size() < magicSize || !c.U32(version)) {
        error = "truncated: it ends before its format version";
        return false;
    }
    if (version != ReplayFormat::Version) {
        error = "replay format version " + std::to_string(version) + "; this program reads version " +
                std::to_string(ReplayFormat::Version);
        return false;
    }
    uint32_t headerSize = 0;
    if (!c.U32(headerSize)) {
        error = "truncated: it ends before its header";
        return false;
    }
    if (headerSize > ReplayFormat::MaxHeaderBytes) {
        error = "a header of " + std::to_string(headerSize) + " bytes (at most 64 MiB)";
        return false;
    }
    // The extra 4 are the checksum that follows the header block.
    if (c.Left() < static_cast<size_t>(headerSize) + 4) {
        error = "truncated: the header needs " + std::to_string(headerSize + 4ull) + " bytes, " +
                std::to_string(c.Left()) + " are left";
        return false;
    }
    const std::string_view block = bytes.substr(c.At(), headerSize);
    Cursor afterHeader(bytes, c.At() + headerSize);
    uint32_t crc = 0;
    // Cannot fail: the room for these four bytes was checked above.
    afterHeader.U32(crc);
    // Compared before the fields are read, so a damaged header is reported as damage and not as
    // some odd field value.
    if (crc != ReplayFormat::Crc32(block)) {
        error = "the header is damaged (its checksum does not match)";
        return false;
    }
    if (!ReadHeader(block, _header, error)) return false;

    // Frame records begin right after the header's checksum.
    c = afterHeader;
    _framesStart = c.At();
    bool haveDuration = false;
    float duration = 0;
    // One record a turn, until the bytes end or the end record is found.
    for (;;) {
        if (c.Left() == 0) {
            // The frames' checksum sits in the end record, so in such a prefix they are checked by
            // their values alone.
            _framesEnd = c.At();
            break; // a prefix: the run stopped before its end record
        }
        const size_t recordStart = c.At();
        uint8_t tag = 0;
        // Cannot fail, as at least one byte is left.
        c.U8(tag);
        if (tag == ReplayFormat::EndTag) {
            // Set to the place before the tag, so neither the checksum nor Next takes the end
            // record for frame data.
            _framesEnd = recordStart;
            uint64_t frames = 0;
            uint32_t framesCrc = 0;
            if (!c.U64(frames) || !c.U32(framesCrc)) {
                error = "truncated: it ends inside its end record";
                return false;
            }
            if (frames != static_cast<uint64_t>(_frameCount)) {
                error = "the end record counts " + std::to_string(frames) + " frames; the file holds " +
                        std::to_string(_frameCount);
                return false;
            }
            // One checksum over all frame records together, tags included, the same span the
            // writer gathers frame by frame.
            if (framesCrc != ReplayFormat::Crc32(bytes.substr(_framesStart, _framesEnd - _framesStart))) {
                error = "the frames are damaged (their checksum does not match)";
                return false;
            }
            if (c.Left() != 0) {
                error = std::to_string(c.Left()) + " bytes of trailing garbage after the end record";
                return false;
            }
            _complete = true;
            break;
        }
        const long frameNo = _frameCount + 1;
        // The null frame makes this a check only; `duration` carries over from record to record
        // just as Next will carry it.
        if (!ReadFrame(c, tag, haveDuration, duration, nullptr, error)) {
            if (error.empty())
                error = "truncated: it ends inside the record of frame " + std::to_string(frameNo);
            else
                error = "frame " + std::to_string(frameNo) + ": " + error;
            return false;
        }
        haveDuration = true;
        ++_frameCount;
    }
    // Back to the first record, where Next begins.
    _at = _framesStart;
    return true;
}

// Plays on from where the last call stopped, keeping the position, the frame number and the
// inherited duration in the reader.
bool ReplayReader::Next(ReplayFrame& frame) {
    if (_next >= _frameCount) return false;
    // Cut at the end of the frames, so a read cannot run on into the end record.
    Cursor c(_bytes.substr(0, _framesEnd), _at);
    uint8_t tag = 0;
    std::string error;
    // Open has accepted these bytes already, so a failure here is not expected; it looks like the
    // end to the caller and `error` is dropped. Only the first frame lacks a duration to inherit.
    if (!c.U8(tag) || !ReadFrame(c, tag, _next > 0, _duration, &frame, error)) return false;
    // Moves on only after the whole record was read.
    _at = c.At();
    ++_next;
    return true;
}

} // namespace host
