/*
 * Turns a map of preference values into lines of text and back. Write puts the header first and
 * then one typed line a value, with keys and strings passed through Escape. Read checks that
 * header, splits each later line at its spaces and undoes the escaping with Unescape. A bad line
 * goes to the callback and reading goes on, while a bad header ends it through Fail. Nothing is
 * kept between calls.
 */
#include "host/platform/PreferencesFormat.h"

#include "host/core/FloatText.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace host {

namespace {
constexpr std::string_view Header = "shutter-run preferences 1";

// Printable ASCII but for space and '%', which separate fields and start escapes. Bytes from 0x7F
// up are escaped too, so UTF-8 text is written as pure ASCII.
bool Plain(unsigned char c) {
    return c > 0x20 && c < 0x7f && c != '%';
}

// Appends to `out` without clearing it: "a b%" adds "a%20b%25". The loop variable is unsigned, so
// c >> 4 stays within 0 to 15 for bytes over 0x7F.
void Escape(std::string& out, std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    for (unsigned char c : text) {
        if (Plain(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Strict inverse of Escape: a raw byte that Escape would have encoded is refused. On failure `out`
// may hold the part decoded so far, so callers must drop it.
bool Unescape(std::string_view text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c != '%') {
            if (!Plain(static_cast<unsigned char>(c))) return false;
            out += c;
            continue;
        }
        // Both digits must be there: "%4" has size 2 and fails at i = 0, "%41" has size 3 and
        // passes.
        if (i + 2 >= text.size()) return false;
        int hi = HexDigit(text[i + 1]), lo = HexDigit(text[i + 2]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return true;
}

bool Fail(std::string* error, size_t lineNo, std::string_view why) {
    if (error) *error = "line " + std::to_string(lineNo) + ": " + std::string(why);
    return false;
}
} // namespace

std::string PreferencesFormat::Write(const Values& values) {
    std::string out(Header);
    out += '\n';
    // The map is sorted by key, so equal values give the same text whatever order they were set
    // in.
    for (const auto& [key, value] : values) {
        if (const int* i = std::get_if<int>(&value)) {
            out += "i ";
            Escape(out, key);
            out += ' ';
            out += std::to_string(*i);
        } else if (const float* f = std::get_if<float>(&value)) {
            out += "f ";
            Escape(out, key);
            out += ' ';
            char buf[host::FloatText::MaxChars];
            out.append(buf, host::FloatText::Write(*f, buf));
        } else {
            out += "s ";
            Escape(out, key);
            out += ' ';
            Escape(out, std::get<std::string>(value));
        }
        out += '\n';
    }
    return out;
}

bool PreferencesFormat::Read(std::string_view text, Values& out, std::string* error,
                             const BadLine& onBadLine) {
    out.clear();
    size_t lineNo = 0;
    bool sawHeader = false;
    // Captures lineNo by reference, so each report carries the line being read at that moment.
    auto bad = [&](std::string_view why) {
        if (onBadLine) onBadLine(lineNo, why);
    };
    // A file that went through an editor or a copy on another system may start with a byte-order
    // mark and end its lines with CR LF: the same file. No escaped key or value holds a CR.
    constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
    if (text.starts_with(ByteOrderMark)) text.remove_prefix(ByteOrderMark.size());
    while (!text.empty()) {
        size_t nl = text.find('\n');
        ++lineNo;
        if (nl == std::string_view::npos) {
            // A first line without its newline cannot count as a header; the check after the loop
            // fails it.
            if (!sawHeader) break;
            bad("the last line is not ended"); // cut short by a crash: its value may be cut too
            break;
        }
        std::string_view line = text.substr(0, nl);
        if (line.ends_with('\r')) line.remove_suffix(1);
        text.remove_prefix(nl + 1);
        if (!sawHeader) {
            if (line != Header) return Fail(error, lineNo, "not a preferences file of this version");
            sawHeader = true;
            continue;
        }
        if (line.size() < 2 || line[1] != ' ') {
            bad("malformed entry");
            continue;
        }
        char type = line[0];
        std::string_view rest = line.substr(2);
        // The first space ends the key, as an escaped key holds none. An empty string is still an
        // entry: "s name " has its space and then an empty value.
        size_t space = rest.find(' ');
        if (space == std::string_view::npos) {
            bad("an entry without a value");
            continue;
        }
        std::string key;
        if (!Unescape(rest.substr(0, space), key)) {
            bad("a badly escaped key");
            continue;
        }
        std::string_view valueText = rest.substr(space + 1);
        Value value;
        if (type == 'i') {
            int v = 0;
            auto [end, ec] = std::from_chars(valueText.data(), valueText.data() + valueText.size(), v);
            // from_chars stops at the first character that does not fit, so the end is compared
            // too: "12x" parses as 12 but is refused. A number beyond int's range is refused
            // through ec.
            if (ec != std::errc() || end != valueText.data() + valueText.size() || valueText.empty()) {
                bad("not an integer");
                continue;
            }
            value = v;
        } else if (type == 'f') {
            float v = 0;
            if (!host::FloatText::Parse(valueText, v)) {
                bad("not a number");
                continue;
            }
            value = v;
        } else if (type == 's') {
            std::string s;
            if (!Unescape(valueText, s)) {
                bad("a badly escaped text");
                continue;
            }
            value = std::move(s);
        } else {
            bad("an unknown kind of value");
            continue;
        }
        // The first value stays: a later line of the same key is the odd one out.
        if (!out.emplace(std::move(key), std::move(value)).second) bad("a repeated key");
    }
    // Reached without a header when the text is empty, where lineNo is still 0, or when its only
    // line has no newline.
    if (!sawHeader) {
        out.clear();
        return Fail(error, 1, lineNo == 0 ? "an empty file" : "not a preferences file of this version");
    }
    return true;
}

} // namespace host
