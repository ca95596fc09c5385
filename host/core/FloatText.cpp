/*
 * Turns floats into their shortest round-trip text and reads such text back, choosing at compile
 * time between the standard library and a portable path. Writing portably searches for the fewest
 * digits that read back as the same value, then lays them out in fixed and scientific form and
 * keeps the shorter. Reading portably checks the grammar first and only then lets strtof or strtod
 * convert. Both paths write characters without a terminator and report the length, and a failed
 * parse leaves the caller's value alone.
 */
#include "host/core/FloatText.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <version>

// libstdc++ and newer libc++ have the floating-point forms; the LLVM 13 libc++ has only integers.
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
#define SR_HAVE_FLOAT_TO_CHARS 1
#else
#define SR_HAVE_FLOAT_TO_CHARS 0
#endif

namespace host {

namespace {

// Reads at the precision of T itself: a float taken through strtod and then narrowed would be
// rounded twice and could miss the value.
template <class T> T ReadBack(const char* text) {
    if constexpr (sizeof(T) == sizeof(float))
        return std::strtof(text, nullptr);
    else
        return std::strtod(text, nullptr);
}

// The shortest digits that read back as v (finite, non-zero, positive), as printf's %e would print
// them: the correctly rounded digits at each length, or the next ones up, which can be the only
// ones inside the value's rounding interval next to a power of two.
template <class T> void ShortestDigits(T v, std::string& digits, int& exponent) {
    // Nine significant digits tell any two floats apart, and seventeen any two doubles.
    constexpr int maxDigits = sizeof(T) == sizeof(float) ? 9 : 17;
    char buf[64];
    for (int n = 1; n <= maxDigits; ++n) {
        // One digit stands before the point, so n digits in all need a precision of n - 1.
        std::snprintf(buf, sizeof buf, "%.*e", n - 1, static_cast<double>(v));
        const char* e = std::strchr(buf, 'e');
        std::string d;
        for (const char* p = buf; p < e; ++p)
            if (*p != '.') d += *p;
        int exp = std::atoi(e + 1);
        if (ReadBack<T>(buf) == v) {
            digits = d;
            exponent = exp;
            return;
        }
        // One unit up in the last digit.
        std::string up = d;
        // Carries through trailing nines: 199 becomes 200 with the same exponent.
        int i = static_cast<int>(up.size()) - 1;
        while (i >= 0 && up[static_cast<size_t>(i)] == '9')
            up[static_cast<size_t>(i--)] = '0';
        int upExp = exp;
        // All digits were nines: 99 turns to 00, gains a leading 1 and drops its last zero, giving
        // 10 with the exponent one higher, so the digit count stays n.
        if (i < 0) {
            up.insert(up.begin(), '1');
            up.pop_back();
            ++upExp;
        } else {
            ++up[static_cast<size_t>(i)];
        }
        // With a single digit this gives text such as 5.e3, which strtof and strtod accept.
        std::snprintf(buf, sizeof buf, "%c.%se%d", up[0], up.c_str() + 1, upExp);
        if (ReadBack<T>(buf) == v) {
            digits = up;
            exponent = upExp;
            return;
        }
    }
    std::snprintf(buf, sizeof buf, "%.*e", maxDigits - 1, static_cast<double>(v));
    digits.clear();
    for (const char* p = buf; *p != 'e'; ++p)
        if (*p != '.') digits += *p;
    exponent = std::atoi(std::strchr(buf, 'e') + 1);
}

template <class T> size_t PortableWriteT(T v, char* out) {
    std::string text;
    // NaN fails every ordered comparison and -0 equals 0, so both take their sign from signbit
    // rather than from v < 0.
    if (std::isnan(v)) {
        text = std::signbit(v) ? "-nan" : "nan";
    } else if (std::isinf(v)) {
        text = v < 0 ? "-inf" : "inf";
    } else if (v == 0) {
        text = std::signbit(v) ? "-0" : "0";
    } else {
        std::string d;
        int e = 0;
        ShortestDigits(std::fabs(v), d, e);
        // Stops at one digit, so the text cannot become empty.
        while (d.size() > 1 && d.back() == '0')
            d.pop_back();
        const int n = static_cast<int>(d.size());
        std::string sci = d.substr(0, 1);
        if (n > 1) sci += "." + d.substr(1);
        char exp[16];
        // The exponent has a sign and at least two digits, as in e+05, e-04 or e+100.
        std::snprintf(exp, sizeof exp, "e%c%02d", e < 0 ? '-' : '+', e < 0 ? -e : e);
        sci += exp;
        std::string fixed;
        if (e >= 0) {
            // No digit falls after the point: digits 12 with exponent 3 mean 1200. Digits 12345
            // with exponent 3 take the other branch and become 1234.5.
            if (n <= e + 1) {
                // A whole number prints as its exact digits, as the standard library does, not as
                // the shortest digits padded with zeros: same length, and nothing to round.
                char whole[400];
                std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(std::fabs(v)));
                fixed = whole;
            } else {
                fixed = d.substr(0, static_cast<size_t>(e + 1)) + "." + d.substr(static_cast<size_t>(e + 1));
            }
        } else {
            // Exponent -1 needs no zero after the point and gives 0.1 for digit 1; exponent -4
            // needs three and gives 0.0001.
            fixed = "0." + std::string(static_cast<size_t>(-e - 1), '0') + d;
        }
        // A tie goes to the fixed form: 10000 and 1e+04 are both five long, so 10000 is written,
        // while 100000 becomes 1e+05.
        text = fixed.size() <= sci.size() ? fixed : sci;
        if (v < 0) text.insert(text.begin(), '-');
    }
    std::memcpy(out, text.data(), text.size());
    return text.size();
}

// Matches regardless of case, but word must be given in lower case. The index moves past the word
// only on a match, and must not start beyond the end of text, or the unsigned subtraction would
// wrap.
bool Letters(std::string_view text, size_t& i, std::string_view word) {
    if (text.size() - i < word.size()) return false;
    for (size_t k = 0; k < word.size(); ++k) {
        char c = text[i + k];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != word[k]) return false;
    }
    i += word.size();
    return true;
}

// The general form std::from_chars reads, checked before strtod sees it (strtod also takes spaces,
// '+', hexadecimal and the locale's decimal point).
bool WellFormed(std::string_view text) {
    size_t i = 0;
    if (i < text.size() && text[i] == '-') ++i;
    if (i == text.size()) return false;
    size_t at = i;
    if (Letters(text, at, "inf")) {
        // Steps back to where inf began so the longer word is tried from its start: in -infinity,
        // at is 4 and longer is 1.
        size_t longer = at - 3;
        return at == text.size() || (Letters(text, longer, "infinity") && longer == text.size());
    }
    at = i;
    if (Letters(text, at, "nan")) {
        if (at == text.size()) return true;
        // After nan only a closed pair of parentheses may follow, holding letters, digits or
        // underscores, or nothing.
        if (text[at] != '(' || text.back() != ')') return false;
        for (size_t k = at + 1; k + 1 < text.size(); ++k) {
            char c = text[k];
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
        }
        return true;
    }
    // Counts digits on both sides of the point together, so 5. and .5 pass while a lone point
    // fails.
    size_t digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        size_t expDigits = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i, ++expDigits;
        // An exponent mark needs at least one digit after it, so 1e and 1e+ are refused.
        if (expDigits == 0) return false;
    }
    return i == text.size();
}

template <class T> bool PortableParseT(std::string_view text, T& out) {
    if (!WellFormed(text)) return false;
    // A string_view need not end in a zero character, which strtof and strtod rely on.
    std::string copy(text);
    // These functions set errno on a range error but do not clear it on success, so an older
    // ERANGE would otherwise be taken for theirs.
    errno = 0;
    char* end = nullptr;
    T v;
    if constexpr (sizeof(T) == sizeof(float))
        v = std::strtof(copy.c_str(), &end);
    else
        v = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size()) return false;
    // Out of range either way, as from_chars reports it: too large, or too small to be anything
    // but zero (a subnormal result is a value).
    if (errno == ERANGE && (std::isinf(v) || v == 0)) return false;
    out = v;
    return true;
}

template <class T> size_t WriteT(T v, char* buf) {
#if SR_HAVE_FLOAT_TO_CHARS
    // Giving neither format nor precision is what asks to_chars for the shortest text that reads
    // back exactly.
    auto r = std::to_chars(buf, buf + FloatText::MaxChars, v);
    return static_cast<size_t>(r.ptr - buf);
#else
    return PortableWriteT(v, buf);
#endif
}

template <class T> bool ParseT(std::string_view text, T& out) {
#if SR_HAVE_FLOAT_TO_CHARS
    T v{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars stops at the first character it cannot use and still reports success, so 1.5x is
    // caught only by comparing the end.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return false;
    out = v;
    return true;
#else
    return PortableParseT(text, out);
#endif
}

} // namespace

std::string FloatText::Write(float v) {
    char buf[MaxChars];
    // Built from the returned length, because buf holds no terminator.
    return std::string(buf, Write(v, buf));
}
std::string FloatText::Write(double v) {
    char buf[MaxChars];
    return std::string(buf, Write(v, buf));
}
size_t FloatText::Write(float v, char* buf) {
    return WriteT(v, buf);
}
size_t FloatText::Write(double v, char* buf) {
    return WriteT(v, buf);
}
bool FloatText::Parse(std::string_view text, float& out) {
    return ParseT(text, out);
}
bool FloatText::Parse(std::string_view text, double& out) {
    return ParseT(text, out);
}
size_t FloatText::PortableWrite(float v, char* buf) {
    return PortableWriteT(v, buf);
}
size_t FloatText::PortableWrite(double v, char* buf) {
    return PortableWriteT(v, buf);
}
bool FloatText::PortableParse(std::string_view text, float& out) {
    return PortableParseT(text, out);
}
bool FloatText::PortableParse(std::string_view text, double& out) {
    return PortableParseT(text, out);
}

} // namespace host
