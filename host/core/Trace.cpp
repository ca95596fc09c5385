/*
 * Builds trace lines and hands each to the open file and the listeners. An Event writes the head
 * in its constructor, each field call appends a key and value if there is room, and the destructor
 * closes the object and sends the line. The file, the listeners and the first write error belong
 * to the current runtime. After a failed write the file gets no more lines, listeners still do,
 * and Close reports the failure.
 */
#include "host/core/Trace.h"

#include "host/core/Runtime.h"

#include "host/core/Time.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace host {

namespace {
struct ListenerEntry {
    int id;
    Trace::Listener fn;
};
struct TraceState {
    FILE* file = nullptr;
    std::string path;
    int writeErrno = 0; // set at the first line the file did not take
    std::vector<ListenerEntry> listeners;
    // Only counts up, so a removed listener's id is not handed to a later one.
    int nextId = 1;
};
// A trace still open when its runtime ends is closed with it.
struct TraceFile : TraceState {
    ~TraceFile() {
        if (file) std::fclose(file);
    }
};
TraceState& State() {
    return Runtime::Current().Part<TraceFile>();
}
} // namespace

bool Trace::Open(const std::string& path, std::string* error) {
    // An open trace is closed first, so after a failed open there is no file and Enabled depends
    // on the listeners alone.
    Close();
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) {
        if (error) *error = "cannot write the trace file " + path + ": " + std::strerror(errno);
        return false;
    }
    State().file = f;
    State().path = path;
    State().writeErrno = 0;
    return true;
}

bool Trace::Close(std::string* error) {
    TraceState& s = State();
    // With no file open there is nothing to report, so a second Close succeeds.
    if (!s.file) return true;
    // Closing can fail as well, since it writes out what is still buffered. An earlier error is
    // kept because the first one is reported; EIO stands in when errno was not set.
    if (std::fclose(s.file) != 0 && s.writeErrno == 0) s.writeErrno = errno ? errno : EIO;
    s.file = nullptr;
    if (s.writeErrno == 0) return true;
    if (error)
        *error =
            "the trace file " + s.path + " could not be written completely: " + std::strerror(s.writeErrno);
    return false;
}

bool Trace::WriteFailed() {
    return State().file != nullptr && State().writeErrno != 0;
}

bool Trace::Enabled() {
    const TraceState& s = State();
    // A file that failed no longer counts, so without listeners later events are not built at all.
    return (s.file != nullptr && s.writeErrno == 0) || !s.listeners.empty();
}

int Trace::AddListener(Listener listener) {
    int id = State().nextId++;
    State().listeners.push_back({id, std::move(listener)});
    return id;
}

void Trace::RemoveListener(int id) {
    auto& l = State().listeners;
    l.erase(std::remove_if(l.begin(), l.end(), [id](const ListenerEntry& e) { return e.id == id; }), l.end());
}

Trace::Event::Event(std::string_view name) : _active(Enabled()) {
    if (!_active) return;
    char head[96];
    double t = Time::TimeSinceStart();
    // The widest head fits: 26 fixed characters, up to 20 for a 64-bit frame number and up to 45
    // for a time that came from a float.
    int n =
        std::snprintf(head, sizeof head, "{\"frame\":%ld,\"time\":%.4f,\"event\":", Time::FrameCount(), t);
    Raw(std::string_view(head, static_cast<size_t>(n)));
    Escaped(name);
}

Trace::Event::~Event() {
    if (!_active) return;
    Raw("}");
    std::string_view line(_buf, _len);
    TraceState& s = State();
    if (s.file && s.writeErrno == 0) {
        // Cleared so that an older error is not taken for the cause of this failure.
        errno = 0;
        // Stops at the first call that fails. Flushing each line brings a full disk to light here,
        // not many lines later.
        bool written = std::fwrite(_buf, 1, _len, s.file) == _len && std::fputc('\n', s.file) != EOF &&
                       std::fflush(s.file) == 0;
        if (!written) s.writeErrno = errno ? errno : EIO;
    }
    // The line points into this event's buffer, so a listener that keeps it must copy it.
    for (size_t i = 0; i < s.listeners.size(); ++i)
        s.listeners[i].fn(line);
}

namespace {
constexpr size_t TailRoom = 4;      // the closing brace, always kept free
// Enough for the numbers, which are written without another check: an int64 takes at most 20
// characters, a %.6g value 13, as in -1.23457e-300.
constexpr size_t MinValueRoom = 48; // a field starts only when a short value fits after its key

// Length of the valid UTF-8 sequence at text[i], or 0 when the byte there starts none.
size_t Utf8Length(std::string_view text, size_t i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char c = byte(i);
    // C0 and C1 could only start overlong forms, and F5 upwards lies beyond U+10FFFF, so they
    // start nothing, like stray continuation bytes.
    size_t n = c < 0x80                   ? 1
               : (c >= 0xC2 && c <= 0xDF) ? 2
               : (c >= 0xE0 && c <= 0xEF) ? 3
               : (c >= 0xF0 && c <= 0xF4) ? 4
                                          : 0;
    // A sequence cut off by the end of the text counts as invalid; this also keeps the reads below
    // in range.
    if (n == 0 || i + n > text.size()) return 0;
    for (size_t k = 1; k < n; ++k)
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
    // E0 followed by less than A0 is overlong; ED followed by A0 or more is a surrogate, U+D800 to
    // U+DFFF.
    if (n == 3 && ((c == 0xE0 && byte(i + 1) < 0xA0) || (c == 0xED && byte(i + 1) >= 0xA0))) return 0;
    // Likewise F0 needs at least 90 next, and F4 followed by 90 or more would pass U+10FFFF.
    if (n == 4 && ((c == 0xF0 && byte(i + 1) < 0x90) || (c == 0xF4 && byte(i + 1) >= 0x90))) return 0;
    return n;
}
} // namespace

bool Trace::Event::Fits(size_t bytes) const {
    return _len + bytes + TailRoom <= sizeof _buf;
}

void Trace::Event::Raw(std::string_view text) {
    // Callers check Fits first; this only guards the buffer.
    size_t n = std::min(sizeof _buf - _len, text.size());
    std::memcpy(_buf + _len, text.data(), n);
    _len += n;
}

void Trace::Event::Escaped(std::string_view text) {
    Raw("\"");
    for (size_t i = 0; i < text.size();) {
        size_t n = Utf8Length(text, i);
        char esc[8];
        std::string_view piece;
        unsigned char u = static_cast<unsigned char>(text[i]);
        if (n == 0)
            piece = "\xEF\xBF\xBD";
        else if (u == '"')
            piece = "\\\"";
        else if (u == '\\')
            piece = "\\\\";
        else if (u == '\n')
            piece = "\\n";
        else if (u == '\r')
            piece = "\\r";
        else if (u == '\t')
            piece = "\\t";
        else if (u < 0x20)
            piece = std::string_view(esc, static_cast<size_t>(std::snprintf(esc, sizeof esc, "\\u%04x", u)));
        else
            piece = text.substr(i, n);
        // Room for this piece, "..." and the closing quote.
        if (!Fits(piece.size() + 4)) {
            // The cut falls between pieces, so neither an escape nor a multi-byte character is
            // split.
            Raw("...");
            break;
        }
        Raw(piece);
        // A bad byte is skipped alone: C3 followed by "(" gives the replacement character and then
        // "(".
        i += n == 0 ? 1 : n;
    }
    Raw("\"");
}

bool Trace::Event::Key(std::string_view key) {
    if (!Fits(key.size() * 6 + 4 + MinValueRoom)) return false;
    Raw(",");
    Escaped(key);
    Raw(":");
    return true;
}

Trace::Event& Trace::Event::Str(std::string_view key, std::string_view value) {
    if (!_active || !Key(key)) return *this;
    Escaped(value);
    return *this;
}

Trace::Event& Trace::Event::Int(std::string_view key, int64_t value) {
    if (!_active || !Key(key)) return *this;
    char num[32];
    int n = std::snprintf(num, sizeof num, "%lld", static_cast<long long>(value));
    Raw(std::string_view(num, static_cast<size_t>(n)));
    return *this;
}

Trace::Event& Trace::Event::Float(std::string_view key, double value) {
    if (!_active || !Key(key)) return *this;
    // JSON has no infinity or NaN, so null keeps the line valid.
    if (!std::isfinite(value)) {
        Raw("null");
        return *this;
    }
    char num[40];
    int n = std::snprintf(num, sizeof num, "%.6g", value);
    Raw(std::string_view(num, static_cast<size_t>(n)));
    return *this;
}

Trace::Event& Trace::Event::Bool(std::string_view key, bool value) {
    if (!_active || !Key(key)) return *this;
    Raw(value ? "true" : "false");
    return *this;
}

// Both size checks come before the first write, so an array is never cut halfway; an empty span
// gives [].
Trace::Event& Trace::Event::Ints(std::string_view key, std::span<const int> values) {
    // Each value takes at most 11 characters and a comma.
    if (!_active || !Fits(key.size() * 6 + 4 + values.size() * 12 + 2) || !Key(key)) return *this;
    Raw("[");
    for (size_t i = 0; i < values.size(); ++i) {
        char num[16];
        int n = std::snprintf(num, sizeof num, i == 0 ? "%d" : ",%d", values[i]);
        Raw(std::string_view(num, static_cast<size_t>(n)));
    }
    Raw("]");
    return *this;
}

Trace::Event& Trace::Event::Null(std::string_view key) {
    if (!_active || !Key(key)) return *this;
    Raw("null");
    return *this;
}

} // namespace host
