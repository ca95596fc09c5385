#pragma once
// Decodes one binary object stream (header ... message end) into an NrbfGraph. Strict: every
// count and length is checked against the bytes left and the limits below before anything is
// allocated for it; unknown records, wrong types, bad text and truncation are errors with a
// message, never a crash. Bytes after the message end are left out and counted (the graph's
// TrailingBytes): old files may carry them.

#include "host/serialization/NrbfGraph.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace host {

class NrbfReader {
public:
    struct Limits {
        int maxDepth = 64;                  // objects written inside the members of others
        size_t maxValues = size_t(1) << 20; // members and array items of the whole stream, nulls included
    };

    static bool Read(std::span<const uint8_t> bytes, NrbfGraph& out, std::string* error);
    static bool Read(std::span<const uint8_t> bytes, NrbfGraph& out, std::string* error,
                     const Limits& limits);

private:
    class Parser;
};

} // namespace host
