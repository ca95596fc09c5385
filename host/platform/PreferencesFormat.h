#pragma once
// The text form of the preferences file, apart from the store so the fuzz target can reach it.
//   shutter-run preferences 1
//   i <key> <decimal int>
//   f <key> <shortest float text that reads back the same>
//   s <key> <text>
// Keys and texts are percent-escaped, so a line never holds a space, a newline or a '%' of its own.

#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace host {

class PreferencesFormat {
public:
    using Value = std::variant<int, float, std::string>;
    using Values = std::map<std::string, Value, std::less<>>;

    static std::string Write(const Values& values);
    // Strict: any line that is not exactly one of the forms above, a repeated key, or a missing or
    // unknown header fails with a message naming the line.
    static bool Read(std::string_view text, Values& out, std::string* error);
};

} // namespace host
