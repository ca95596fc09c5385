#pragma once
// What the readers of the game's layout files share: the document parsed with every error placed
// at a JSON pointer, and checked reads of its values. A read that fails throws a Failure, which the
// reader catches where it starts and turns into "<file>: <pointer>: expected <what>".

#include "host/core/FloatText.h"
#include "host/core/Math.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace LayoutJson {

using json = nlohmann::json;
using host::Vector2;
using host::Vector3;

// Thrown inside the reader only, and caught where it starts, so that a check deep in the
// document can end the read in one line.
struct Failure {
    std::string pointer;
    std::string expected;
};

constexpr size_t MaxFileBytes = 4u << 20;

inline std::string Text(float v);
// Bounds taken from a float value the document gave print as the document wrote them.
inline std::string Text(double v) {
    if (static_cast<double>(static_cast<float>(v)) == v) return Text(static_cast<float>(v));
    return host::FloatText::Write(v);
}
inline std::string Text(float v) {
    return host::FloatText::Write(v);
}

// What a message may quote of the document: a designer's key or place is far shorter, and a
// file of megabytes must not make an error line of megabytes.
constexpr size_t MaxShownKey = 40;      // bytes of one key in a pointer
constexpr size_t MaxShownPointer = 200; // bytes of a pointer in a message
constexpr size_t MaxShownDetail = 160;  // bytes of what the parser last read
// Objects and arrays inside each other: a layout needs a handful.
constexpr size_t MaxDepth = 64;

// The start of `s`, at most `max` bytes, cut before a UTF-8 sequence rather than inside one.
inline std::string_view Head(std::string_view s, size_t max) {
    if (s.size() <= max) return s;
    size_t end = max;
    while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xc0) == 0x80)
        --end;
    return s.substr(0, end);
}

// One reference token of a JSON pointer, with control characters escaped so that a message
// never carries them to a terminal; a long key is cut, and says so.
inline std::string Token(std::string_view whole) {
    std::string_view key = Head(whole, MaxShownKey);
    std::string out;
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            static const char* hex = "0123456789abcdef";
            out += "\\u00";
            out += hex[(c >> 4) & 0xf];
            out += hex[c & 0xf];
        } else
            out += c;
    }
    if (key.size() < whole.size()) out += "...";
    return out;
}

// The parser quotes what it last read, which may hold broken UTF-8 or control characters: such
// bytes are written as \xNN so that a message is always plain text.
inline std::string Printable(std::string_view s) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
        bool whole = length > 0 && i + length <= s.size() && c >= 0x20 && c != 0x7f;
        for (size_t k = 1; whole && k < length; ++k)
            whole = (static_cast<unsigned char>(s[i + k]) & 0xc0) == 0x80;
        if (whole) {
            out.append(s.substr(i, length));
            i += length;
        } else {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 0xf];
            ++i;
        }
    }
    return out;
}

// A pointer too long to read keeps its first and last steps, the ones that say where it is.
inline std::string ShowPointer(const std::string& pointer) {
    if (pointer.empty()) return "(root)";
    if (pointer.size() <= MaxShownPointer) return pointer;
    const size_t half = MaxShownPointer / 2;
    // Cut between steps where there are some, else between characters.
    size_t head = pointer.rfind('/', half);
    if (head == 0 || head == std::string::npos) head = Head(pointer, half).size();
    size_t tail = pointer.find('/', pointer.size() - half);
    if (tail == std::string::npos) {
        tail = pointer.size() - half;
        while (tail < pointer.size() && (static_cast<unsigned char>(pointer[tail]) & 0xc0) == 0x80)
            ++tail;
    }
    return pointer.substr(0, head) + "/..." + pointer.substr(tail);
}

// A place in the document: the value there (none when the key is missing) and its pointer.
struct Node {
    const json* value = nullptr;
    std::string pointer;

    [[noreturn]] void Fail(const std::string& expected) const {
        throw Failure{pointer, value ? expected : expected + " (the key is missing)"};
    }
    Node operator[](std::string_view key) const {
        const json* child = nullptr;
        if (value && value->is_object()) {
            auto it = value->find(key);
            if (it != value->end()) child = &*it;
        }
        return {child, pointer + "/" + Token(key)};
    }
    Node operator[](size_t i) const { return {&(*value)[i], pointer + "/" + std::to_string(i)}; }
    size_t size() const { return value->size(); }
};

inline std::string KeyList(std::initializer_list<std::string_view> keys) {
    std::string out;
    for (std::string_view k : keys) {
        if (!out.empty()) out += ", ";
        out += k;
    }
    return out;
}

// The value must be an object holding none but the given keys: a misspelt key is an error, not
// a value silently left at nothing.
inline void Object(const Node& n, const std::string& what, std::initializer_list<std::string_view> keys) {
    if (!n.value || !n.value->is_object()) n.Fail(what);
    for (const auto& item : n.value->items()) {
        if (std::find(keys.begin(), keys.end(), item.key()) == keys.end())
            n[item.key()].Fail("a known key here (one of: " + KeyList(keys) + ")");
    }
}

inline size_t Array(const Node& n, const std::string& what, size_t minCount = 0,
                    size_t maxCount = static_cast<size_t>(-1)) {
    if (!n.value || !n.value->is_array() || n.size() < minCount || n.size() > maxCount) n.Fail(what);
    return n.size();
}

struct Range {
    double lo, hi;
    bool loOpen = false, hiOpen = false;
    bool Has(double v) const { return (loOpen ? v > lo : v >= lo) && (hiOpen ? v < hi : v <= hi); }
    std::string Show() const {
        return std::string(loOpen ? "(" : "[") + Text(lo) + ", " + Text(hi) + (hiOpen ? ")" : "]");
    }
};
inline Range Closed(double lo, double hi) {
    return {lo, hi, false, false};
}
inline Range Above(double lo, double hi) {
    return {lo, hi, true, false};
}

// Checked as the float the game keeps, so a tiny positive value that becomes 0 is refused.
inline float Number(const Node& n, Range range) {
    const std::string what = "a number in " + range.Show();
    if (!n.value || !n.value->is_number()) n.Fail(what);
    float v = static_cast<float>(n.value->get<double>());
    if (!std::isfinite(v) || !range.Has(v)) n.Fail(what);
    return v;
}

inline int Whole(const Node& n, int lo, int hi) {
    const std::string what = "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
    if (!n.value || !n.value->is_number()) n.Fail(what);
    double v = n.value->get<double>();
    if (n.value->is_number_integer()) {
        // Large integers do not fit a double exactly; compare them as integers.
        // An unsigned value is still below a lower bound above 0.
        if (n.value->is_number_unsigned()
                ? n.value->get<uint64_t>() > static_cast<uint64_t>(hi) ||
                      (lo > 0 && n.value->get<uint64_t>() < static_cast<uint64_t>(lo))
                : n.value->get<int64_t>() < lo || n.value->get<int64_t>() > hi)
            n.Fail(what);
        return static_cast<int>(n.value->get<int64_t>());
    }
    if (!(v >= lo && v <= hi) || v != std::floor(v)) n.Fail(what);
    return static_cast<int>(v);
}

inline bool Bool(const Node& n) {
    if (!n.value || !n.value->is_boolean()) n.Fail("true or false");
    return n.value->get<bool>();
}

inline std::string Name(const Node& n) {
    const std::string what = "a text of 1 to 64 bytes";
    if (!n.value || !n.value->is_string()) n.Fail(what);
    const std::string& s = n.value->get_ref<const std::string&>();
    if (s.empty() || s.size() > 64) n.Fail(what);
    return s;
}

inline Vector3 Vec3(const Node& n, Range each, const std::string& what = "an array of 3 numbers [x, y, z]") {
    if (!n.value || !n.value->is_array() || n.size() != 3) n.Fail(what);
    return {Number(n[0], each), Number(n[1], each), Number(n[2], each)};
}

inline Vector2 Size2(const Node& n, const std::string& what, Range each) {
    if (!n.value || !n.value->is_array() || n.size() != 2) n.Fail(what);
    return {Number(n[0], each), Number(n[1], each)};
}

inline Vector3 Angles(const Node& n) {
    return Vec3(n, Closed(-360, 360), "an array of 3 angles [x, y, z] in degrees");
}
inline float Heading(const Node& n) {
    return Number(n, Closed(-360, 360));
}

inline host::Color Colour(const Node& n) {
    const std::string what = "a colour as \"#rrggbb\" or \"#rrggbbaa\"";
    if (!n.value || !n.value->is_string()) n.Fail(what);
    const std::string& s = n.value->get_ref<const std::string&>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') n.Fail(what);
    uint32_t bits = 0;
    auto r = std::from_chars(s.data() + 1, s.data() + s.size(), bits, 16);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) n.Fail(what);
    return host::Color::FromHex(bits, s.size() == 9);
}

// Builds the document from the parser's events, keeping the pointer of the value being read, so
// that a syntax error and a repeated key can be placed like any other error.
class DomBuilder {
public:
    explicit DomBuilder(json& root) : _root(root) {}

    std::optional<Failure> failure;
    size_t errorPosition = 0;
    std::string errorDetail;

    bool null() { return Put(nullptr); }
    bool boolean(bool v) { return Put(v); }
    bool number_integer(json::number_integer_t v) { return Put(v); }
    bool number_unsigned(json::number_unsigned_t v) { return Put(v); }
    bool number_float(json::number_float_t v, const json::string_t&) { return Put(v); }
    bool string(json::string_t& v) { return Put(std::move(v)); }
    bool binary(json::binary_t&) { return false; } // text JSON has none
    bool start_object(size_t) { return Open(json::object()); }
    bool start_array(size_t) { return Open(json::array()); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    bool key(json::string_t& k) {
        Frame& f = _frames.back();
        f.key = std::move(k);
        f.hasKey = true;
        f.valueDone = false;
        if (f.container->contains(f.key)) {
            failure = Failure{Pointer(), "each key once in an object (this one is repeated)"};
            return false;
        }
        return true;
    }
    bool parse_error(size_t position, const std::string&, const nlohmann::detail::exception& e) {
        errorPosition = position;
        std::string_view what = e.what();
        // "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error ..."
        if (size_t p = what.find("] "); p != std::string_view::npos) what.remove_prefix(p + 2);
        if (what.starts_with("parse error"))
            if (size_t p = what.find(": "); p != std::string_view::npos) what.remove_prefix(p + 2);
        // It quotes what it last read, which may be a whole megabyte of string.
        errorDetail = Printable(Head(what, MaxShownDetail));
        if (what.size() > MaxShownDetail) errorDetail += "...";
        failure = Failure{Pointer(), ""};
        return false;
    }

private:
    struct Frame {
        json* container;
        std::string key;
        bool hasKey = false;
        bool valueDone = false; // of an object: the value of `key` has been read
        size_t next = 0;        // of an array: the index of the next element
    };
    json& _root;
    std::vector<Frame> _frames;

    json* Put(json v) {
        if (_frames.empty()) {
            _root = std::move(v);
            return &_root;
        }
        Frame& f = _frames.back();
        if (f.container->is_array()) {
            f.container->push_back(std::move(v));
            ++f.next;
            return &f.container->back();
        }
        f.valueDone = true;
        return &((*f.container)[f.key] = std::move(v));
    }
    bool Open(json v) {
        if (_frames.size() >= MaxDepth) {
            failure = Failure{Pointer(), "values nested at most " + std::to_string(MaxDepth) + " deep"};
            return false;
        }
        json* at = Put(std::move(v));
        _frames.push_back(Frame{at, {}, false, false, 0});
        return true;
    }
    bool Close() {
        _frames.pop_back();
        return true;
    }
    std::string Pointer() const {
        std::string p;
        for (const Frame& f : _frames) {
            bool innermost = &f == &_frames.back();
            // An outer array's element being read is the one already added; the innermost's is
            // the next.
            if (f.container->is_array())
                p += "/" + std::to_string(innermost || f.next == 0 ? f.next : f.next - 1);
            else if (f.hasKey && !(innermost && f.valueDone))
                p += "/" + Token(f.key);
        }
        return p;
    }
};

inline std::string Message(std::string_view fileName, const Failure& f) {
    return std::string(fileName) + ": " + ShowPointer(f.pointer) + ": expected " + f.expected;
}

// Parses the whole text: false with the failure (a syntax error placed by line and column, or a
// repeated key at its pointer) when it is not one JSON document.
bool Parse(std::string_view text, json& document, Failure& failure);
// Reads a layout file whole; false with the error text ("<path>: expected ...").
bool LoadText(const std::filesystem::path& path, std::string& text, std::string& error);

// The one way a layout document is read: parsed, then handed to `read` (which throws a Failure at
// the first bad value) from its root. On a failure `layout` is left empty and `error` names the file.
template <class Layout, class Read>
void ReadDocument(std::string_view text, std::string_view fileName, Read&& read, Layout& layout,
                  std::string& error) {
    json document;
    Failure failure;
    if (!Parse(text, document, failure)) {
        error = Message(fileName, failure);
        return;
    }
    try {
        layout = read(Node{&document, ""});
    } catch (const Failure& f) {
        error = Message(fileName, f);
        layout = {};
    }
}

} // namespace LayoutJson
