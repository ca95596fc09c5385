#pragma once
// One game per data folder. The lock is the folder's own (no file is added to it), held for as
// long as this object lives, and let go by the system when the process ends in any way, so a
// killed game leaves nothing stale behind. Advisory: it keeps out other games, not other programs.
// Desktop: flock on the folder itself; another platform may hold it another way (a browser lock).

#include <string>

namespace host {

class FolderLock {
public:
    enum class Result {
        Taken,
        HeldElsewhere, // another game has the folder
        Failed,        // the folder cannot be opened or locked at all
    };

    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Takes the folder without waiting. With Failed, `error` says why.
    Result Take(const std::string& folder, std::string* error = nullptr);
    void Release();
    bool Held() const { return _fd >= 0; }

private:
    int _fd = -1;
};

} // namespace host
