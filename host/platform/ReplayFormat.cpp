/*
 * Checksum, content hash and file-name check for replay data. The CRC table is built at compile
 * time and each function works from its arguments alone, so calls need no order.
 */
#include "host/platform/ReplayFormat.h"

#include <array>

namespace host {

namespace {
constexpr std::array<uint32_t, 256> MakeCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}
constexpr std::array<uint32_t, 256> CrcTable = MakeCrcTable();

bool PlainChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-';
}
} // namespace

// Inverting on entry and exit lets a result be passed back in to go on: Crc32(b, Crc32(a)) equals
// the CRC of a followed by b.
uint32_t ReplayFormat::Crc32(std::string_view bytes, uint32_t crc) {
    crc = ~crc;
    for (char ch : bytes)
        crc = CrcTable[(crc ^ static_cast<unsigned char>(ch)) & 0xFFu] ^ (crc >> 8);
    return ~crc;
}

uint64_t ReplayFormat::Fingerprint(std::string_view bytes) {
    uint64_t h = 14695981039346656037ull;
    for (char ch : bytes) {
        h ^= static_cast<unsigned char>(ch);
        h *= 1099511628211ull;
    }
    return h;
}

bool ReplayFormat::IsPlainFileName(std::string_view name) {
    if (name.empty() || name.size() > MaxNameBytes) return false;
    size_t start = 0;
    // The <= gives a trailing slash one more, empty part: for "a/" start becomes 2, equal to the
    // size, and the name is refused. A leading or doubled slash fails likewise.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        std::string_view part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        for (char c : part)
            if (!PlainChar(c)) return false;
        start = end + 1;
    }
    return true;
}

} // namespace host
