#pragma once
// The text form of the preferences file, apart from the store so the fuzz target can reach it.
//   shutter-run preferences 1
//   i <key> <decimal int>
//   f <key> <shortest float text that reads back the same>
//   s <key> <text>
// Keys and texts are percent-escaped, so a line never holds a space, a newline or a '%' of its own.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace host {

class PreferencesFormat {
public:
    using Value = std::variant<int, float, std::string>;
    using Values = std::map<std::string, Value, std::less<>>;

    // Told of each line that is left out: its number (from 1) and why.
    using BadLine = std::function<void(size_t lineNo, std::string_view why)>;

    static std::string Write(const Values& values);
    // Takes every line that is exactly one of the forms above. Any other line, a key already
    // given, or a last line without its newline is left out and told to `onBadLine`: one bad line
    // costs one setting, not all. A missing or unknown header fails the whole text (`out` stays
    // empty, `error` names the line): its lines may mean something else.
    static bool Read(std::string_view text, Values& out, std::string* error, const BadLine& onBadLine);
};

} // namespace host
