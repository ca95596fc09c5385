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
    // Missing: no such file. Unreadable: something is there but cannot be opened or read (no
    // permission, an I/O error, not a regular file): it may hold the player's progress, so callers
    // leave it alone. TooLarge: read fine but over the size given, so not the file it should be.
    enum class ReadStatus { Ok, Missing, Unreadable, TooLarge };

    // How many damaged copies MoveAside keeps, the newest first.
    static constexpr int KeptDamagedCopies = 3;
    // The name start of the data folder's writability probe, followed by six mkstemp characters.
    static constexpr const char* ProbePrefix = ".write-test-";

    // Writes `data` as the whole new content of `path`. The folder must exist. On failure the old
    // file is untouched, no temporary file is left behind, `error` (if given) says why and
    // `errorNumber` (if given) holds the system's errno of it.
    static bool WriteAtomically(const std::string& path, std::string_view data, std::string* error = nullptr,
                                int* errorNumber = nullptr);

    // Reads the whole file into `out`. A file larger than `maxBytes` is TooLarge (nothing is
    // allocated for it); `error` says why for anything but Ok and Missing.
    static ReadStatus ReadAll(const std::string& path, std::size_t maxBytes, std::string& out,
                              std::string* error = nullptr);

    // Keeps a file that could not be decoded: renames it to `path` + ".bad", after older copies
    // move on to ".bad.1" and ".bad.2" (the oldest beyond those is dropped). False, with nothing
    // moved that would be lost, when a rename fails: the file is then still at `path`.
    static bool MoveAside(const std::string& path, std::string* error = nullptr);

    // Removes what killed writes leave in `folder`: regular files named ProbePrefix + six
    // characters, or <name>.tmp- + six characters (WriteAtomically's temporaries). Not recursive.
    // Returns how many files went.
    static int RemoveLeftovers(const std::string& folder);

    // Called after every file WriteAtomically or MoveAside changed, so that a browser can copy its
    // folder to lasting storage at once. None by default.
    static void SetChangedHook(void (*changed)());

    // Tests only: the next `count` renames of WriteAtomically fail as if the disk refused them.
    static void FailRenamesForTesting(int count);
};

} // namespace host
