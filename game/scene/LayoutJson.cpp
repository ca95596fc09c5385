#include "scene/LayoutJson.h"

#include <cerrno>
#include <cstring>
#include <fstream>

namespace LayoutJson {

bool Parse(std::string_view text, json& document, Failure& failure) {
    DomBuilder builder(document);
    if (json::sax_parse(text, &builder, json::input_format_t::json, true, false)) return true;
    failure = builder.failure.value_or(Failure{"", "valid JSON"});
    if (failure.expected.empty()) {
        // The parser counts the offending byte as read.
        size_t at = std::min(builder.errorPosition, text.size());
        size_t last = at > 0 ? at - 1 : 0;
        size_t line = 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + last, '\n'));
        size_t lineStart = text.rfind('\n', last == 0 ? 0 : last - 1);
        size_t column = lineStart == std::string_view::npos || last == 0 ? last + 1 : last - lineStart;
        failure.expected = "valid JSON (line " + std::to_string(line) + ", column " + std::to_string(column) +
                           ": " + builder.errorDetail + ")";
    }
    return false;
}

bool LoadText(const std::filesystem::path& path, std::string& text, std::string& error) {
    const std::string name = path.string();
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        error = name + ": expected a file, not a folder";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = name + ": expected a readable file (" + std::strerror(errno) + ")";
        return false;
    }
    text.clear();
    char buf[65536];
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        text.append(buf, static_cast<size_t>(in.gcount()));
        if (text.size() > MaxFileBytes) {
            error = name + ": expected a file of at most 4 MiB";
            return false;
        }
    }
    if (in.bad()) {
        error = name + ": expected a readable file (" + std::strerror(errno) + ")";
        return false;
    }
    return true;
}

} // namespace LayoutJson
