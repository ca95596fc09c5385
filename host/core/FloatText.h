#pragma once
// Floats as text and back: the shortest text that reads back as the same value, in the style of
// std::to_chars (fixed or scientific, whichever is shorter), and a strict reader of that form that
// takes the whole text or nothing. Where the standard library lacks the floating-point to_chars and
// from_chars (the browser build's), the portable forms below give the same text.

#include <cstddef>
#include <string>
#include <string_view>

namespace host {

class FloatText {
public:
    // Longest text Write produces, with the sign.
    static constexpr size_t MaxChars = 32;

    static std::string Write(float v);
    static std::string Write(double v);
    // Writes into buf (at least MaxChars long) and returns the length.
    static size_t Write(float v, char* buf);
    static size_t Write(double v, char* buf);
    // True when the whole text is a number that fits the type: an optional '-', digits with an
    // optional point and exponent, or inf, infinity, nan. No spaces, no '+', no hexadecimal.
    static bool Parse(std::string_view text, float& out);
    static bool Parse(std::string_view text, double& out);

    // The forms built on printf and strtod, used where the standard library has no floating-point
    // to_chars; public so that tests hold them to the standard library's text.
    static size_t PortableWrite(float v, char* buf);
    static size_t PortableWrite(double v, char* buf);
    static bool PortableParse(std::string_view text, float& out);
    static bool PortableParse(std::string_view text, double& out);
};

} // namespace host
