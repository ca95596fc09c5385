#include "host/platform/Files.h"

#include "host/core/Runtime.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host {

namespace {
struct RenameFailures {
    int left = 0; // renames still to fail, for tests
};
int& FailRenames() {
    return Runtime::Current().Part<RenameFailures>().left;
}

// What is told each time a file changed (the browser build's storage sync), per run.
struct ChangeHook {
    void (*changed)() = nullptr;
};
void Changed() {
    if (auto changed = Runtime::Current().Part<ChangeHook>().changed) changed();
}

bool Fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

std::string Why(int err) {
    return std::strerror(err);
}

std::string FolderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Read without setting it: umask(2) can only be read by changing it, which would race with any
// other thread creating files.
mode_t ProcessUmask() {
    static const mode_t mask = [] {
        std::FILE* f = std::fopen("/proc/self/status", "r");
        mode_t found = 022;
        if (!f) return found;
        char line[256];
        while (std::fgets(line, sizeof line, f)) {
            unsigned value = 0;
            if (std::sscanf(line, "Umask: %o", &value) == 1) {
                found = static_cast<mode_t>(value);
                break;
            }
        }
        std::fclose(f);
        return found;
    }();
    return mask;
}

bool WriteFully(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

constexpr std::string_view TempInfix = ".tmp-";
constexpr size_t RandomChars = 6; // what mkstemp puts in place of XXXXXX

bool IsMkstempTail(std::string_view tail) {
    if (tail.size() != RandomChars) return false;
    for (char c : tail)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

// Removes the regular files of `folder` whose names `match` accepts; a link of such a name is not
// ours to remove.
template <class Match> int RemoveMatching(const std::string& folder, Match match) {
    DIR* d = ::opendir(folder.c_str());
    if (!d) return 0;
    int removed = 0;
    while (dirent* e = ::readdir(d)) {
        if (!match(std::string_view(e->d_name))) continue;
        struct stat st {};
        if (::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            ::unlinkat(::dirfd(d), e->d_name, 0) == 0)
            ++removed;
    }
    ::closedir(d);
    return removed;
}

std::string BaseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Temporary files of earlier writes of this file that a crash cut short.
void RemoveStaleTemporaries(const std::string& path) {
    const std::string prefix = BaseName(path) + std::string(TempInfix);
    RemoveMatching(FolderOf(path), [&](std::string_view name) {
        return name.size() > prefix.size() && name.substr(0, prefix.size()) == prefix &&
               IsMkstempTail(name.substr(prefix.size()));
    });
}

void SyncFolder(const std::string& folder) {
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}
} // namespace

bool Files::WriteAtomically(const std::string& path, std::string_view data, std::string* error,
                            int* errorNumber) {
    if (errorNumber) *errorNumber = 0;
    if (path.empty()) return Fail(error, "cannot write a file with an empty name");
    std::string temp = path + std::string(TempInfix) + "XXXXXX";
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        if (errorNumber) *errorNumber = errno;
        return Fail(error, "cannot create a temporary file beside " + path + ": " + Why(errno));
    }

    auto abandon = [&](std::string text) {
        int err = errno;
        if (errorNumber) *errorNumber = err;
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        return Fail(error, text + ": " + Why(err));
    };
    // mkstemp makes the file private; a saved file gets the usual mode the umask allows.
    ::fchmod(fd, 0666 & ~ProcessUmask());
    if (!WriteFully(fd, data)) return abandon("cannot write " + temp);
    if (::fsync(fd) != 0) return abandon("cannot flush " + temp);
    int closed = ::close(fd);
    fd = -1;
    if (closed != 0) return abandon("cannot close " + temp);

    if (FailRenames() > 0) {
        --FailRenames();
        errno = EIO;
        return abandon("cannot rename " + temp + " to " + path);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) return abandon("cannot rename " + temp + " to " + path);

    // The rename itself lives in the folder: flush it too, or a power cut may undo it.
    SyncFolder(FolderOf(path));
    RemoveStaleTemporaries(path);
    Changed();
    return true;
}

Files::ReadStatus Files::ReadAll(const std::string& path, std::size_t maxBytes, std::string& out,
                                 std::string* error) {
    out.clear();
    // Non-blocking so that a pipe or device put where the file should be cannot stall the game.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        int err = errno;
        if (err == ENOENT) return ReadStatus::Missing;
        Fail(error, "cannot open " + path + ": " + Why(err));
        return ReadStatus::Unreadable;
    }
    auto failed = [&](std::string text, ReadStatus status = ReadStatus::Unreadable) {
        ::close(fd);
        Fail(error, std::move(text));
        return status;
    };
    struct stat st {};
    if (::fstat(fd, &st) != 0) return failed("cannot read " + path + ": " + Why(errno));
    if (!S_ISREG(st.st_mode)) return failed(path + " is not a regular file");
    if (static_cast<unsigned long long>(st.st_size) > maxBytes)
        return failed(path + " is too large (" + std::to_string(st.st_size) + " bytes, at most " +
                          std::to_string(maxBytes) + ")",
                      ReadStatus::TooLarge);
    out.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < out.size()) {
        ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            out.clear();
            return failed("cannot read " + path + ": " + Why(errno));
        }
        if (n == 0) break; // the file shrank while we read it
        got += static_cast<size_t>(n);
    }
    out.resize(got);
    // The file may have grown since fstat: one more byte means it is over what we took.
    char extra;
    ssize_t more = ::read(fd, &extra, 1);
    ::close(fd);
    if (more > 0 && out.size() >= maxBytes) {
        out.clear();
        Fail(error, path + " is too large (more than " + std::to_string(maxBytes) + " bytes)");
        return ReadStatus::TooLarge;
    }
    if (more > 0) {
        // Someone else is writing it: what it holds is not known to be damage.
        out.clear();
        Fail(error, path + " changed while it was read");
        return ReadStatus::Unreadable;
    }
    return ReadStatus::Ok;
}

bool Files::MoveAside(const std::string& path, std::string* error) {
    auto copy = [&](int i) { return path + ".bad" + (i == 0 ? std::string() : "." + std::to_string(i)); };
    // Shift only as far as the first free place, so a gap costs no copy; with none free the
    // oldest is the one renamed over.
    int free = 0;
    while (free < KeptDamagedCopies - 1 && Exists(copy(free)))
        ++free;
    for (int i = free - 1; i >= 0; --i) {
        const std::string from = copy(i), to = copy(i + 1);
        if (::rename(from.c_str(), to.c_str()) != 0)
            return Fail(error, "cannot move " + from + " on to " + to + ": " + Why(errno));
    }
    const std::string newest = copy(0);
    if (::rename(path.c_str(), newest.c_str()) != 0)
        return Fail(error, "cannot move " + path + " aside to " + newest + ": " + Why(errno));
    SyncFolder(FolderOf(path));
    Changed();
    return true;
}

int Files::RemoveLeftovers(const std::string& folder) {
    const std::string_view probe = ProbePrefix;
    return RemoveMatching(folder, [&](std::string_view name) {
        if (name.size() > probe.size() && name.substr(0, probe.size()) == probe)
            return IsMkstempTail(name.substr(probe.size()));
        if (name.size() < RandomChars + TempInfix.size() + 1) return false;
        const size_t infix = name.size() - RandomChars - TempInfix.size();
        return name.substr(infix, TempInfix.size()) == TempInfix &&
               IsMkstempTail(name.substr(infix + TempInfix.size()));
    });
}

void Files::SetChangedHook(void (*changed)()) {
    Runtime::Current().Part<ChangeHook>().changed = changed;
}

void Files::FailRenamesForTesting(int count) {
    FailRenames() = count;
}

} // namespace host
