#pragma once
// Whole-file reads and writes for the files that hold the player's progress and settings.
// A write goes to a temporary file in the same folder, is flushed to the disk and renamed over
// the old file, so a crash leaves either the old file or the new one, never half of either.

#include <cstddef>
#include <string>
#include <string_view>

namespace host {

class Files {
public:
    enum class ReadStatus { Ok, Missing, Failed };

    // Writes `data` as the whole new content of `path`. The folder must exist. On failure the old
    // file is untouched, no temporary file is left behind and `error` (if given) says why.
    static bool WriteAtomically(const std::string& path, std::string_view data, std::string* error = nullptr);

    // Reads the whole file into `out`. A file larger than `maxBytes` is Failed (nothing is
    // allocated for it). Missing means there is no such file; anything else unreadable is Failed.
    static ReadStatus ReadAll(const std::string& path, std::size_t maxBytes, std::string& out,
                              std::string* error = nullptr);

    // Keeps a file that could not be read: renames it to `path` + ".bad", replacing an older one.
    static bool MoveAside(const std::string& path, std::string* error = nullptr);

    // Tests only: the next `count` renames of WriteAtomically fail as if the disk refused them.
    static void FailRenamesForTesting(int count);
};

} // namespace host
