/*
 * Fetches a layout file's bytes and turns JSON text into a document, reporting trouble through a
 * false result and a filled-in failure or error text. LoadText does the reading and Parse the
 * syntax; neither calls the other, so a caller passes the text from one to the next.
 */
#include "scene/LayoutJson.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace LayoutJson {

bool Parse(std::string_view text, json& document, Failure& failure) {
    DomBuilder builder(document);
    if (json::sax_parse(text, &builder, json::input_format_t::json, true, false)) return true;
    // The fallback serves a parse that stopped without the builder recording why.
    failure = builder.failure.value_or(Failure{"", "valid JSON"});
    // An empty `expected` marks a syntax error, which still needs its place; a repeated key or too
    // deep a nesting arrives complete and is kept.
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
    // Non-blocking, so that a pipe or device named in place of a file is refused instead of
    // waiting for ever on a writer.
    int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = name + ": expected a readable file (" + std::strerror(errno) + ")";
        return false;
    }
    struct stat st {};
    const bool statted = ::fstat(fd, &st) == 0;
    if (!statted || !S_ISREG(st.st_mode)) {
        // The message is built before close, which may change errno.
        error = !statted              ? name + ": expected a readable file (" + std::strerror(errno) + ")"
                : S_ISDIR(st.st_mode) ? name + ": expected a file, not a folder"
                                      : name + ": expected a file, not a pipe, socket or device";
        ::close(fd);
        return false;
    }
    text.clear();
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = name + ": expected a readable file (" + std::strerror(errno) + ")";
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        text.append(buf, static_cast<size_t>(n));
        // Counting the bytes read, not the size fstat gave, also stops a file that grows
        // meanwhile; exactly 4 MiB passes.
        if (text.size() > MaxFileBytes) {
            error = name + ": expected a file of at most 4 MiB";
            ::close(fd);
            return false;
        }
    }
    ::close(fd);
    return true;
}

} // namespace LayoutJson
