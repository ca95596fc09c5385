#include "host/platform/Files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host {

namespace {
int g_failRenames = 0;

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
// Temporary files of writes that a crash cut short: "<name>.tmp-" and six characters, regular files
// only (a link of that name is not ours to remove).
void RemoveStaleTemporaries(const std::string& path) {
    std::string folder = FolderOf(path);
    std::string prefix =
        path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1) + ".tmp-";
    DIR* d = ::opendir(folder.c_str());
    if (!d) return;
    while (dirent* e = ::readdir(d)) {
        std::string_view name(e->d_name);
        if (name.size() != prefix.size() + 6 || name.substr(0, prefix.size()) != prefix) continue;
        struct stat st {};
        if (::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            ::unlinkat(::dirfd(d), e->d_name, 0);
    }
    ::closedir(d);
}
} // namespace

bool Files::WriteAtomically(const std::string& path, std::string_view data, std::string* error) {
    if (path.empty()) return Fail(error, "cannot write a file with an empty name");
    std::string temp = path + ".tmp-XXXXXX";
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return Fail(error, "cannot create a temporary file beside " + path + ": " + Why(errno));

    auto abandon = [&](std::string text) {
        int err = errno;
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

    if (g_failRenames > 0) {
        --g_failRenames;
        errno = EIO;
        return abandon("cannot rename " + temp + " to " + path);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) return abandon("cannot rename " + temp + " to " + path);

    // The rename itself lives in the folder: flush it too, or a power cut may undo it.
    int dir = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    RemoveStaleTemporaries(path);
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
        return ReadStatus::Failed;
    }
    auto failed = [&](std::string text) {
        ::close(fd);
        Fail(error, std::move(text));
        return ReadStatus::Failed;
    };
    struct stat st {};
    if (::fstat(fd, &st) != 0) return failed("cannot read " + path + ": " + Why(errno));
    if (!S_ISREG(st.st_mode)) return failed(path + " is not a regular file");
    if (static_cast<unsigned long long>(st.st_size) > maxBytes)
        return failed(path + " is too large (" + std::to_string(st.st_size) + " bytes, at most " +
                      std::to_string(maxBytes) + ")");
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
        return ReadStatus::Failed;
    }
    if (more > 0) {
        out.clear();
        Fail(error, path + " changed while it was read");
        return ReadStatus::Failed;
    }
    return ReadStatus::Ok;
}

bool Files::MoveAside(const std::string& path, std::string* error) {
    std::string bad = path + ".bad";
    if (::rename(path.c_str(), bad.c_str()) != 0)
        return Fail(error, "cannot move " + path + " aside to " + bad + ": " + Why(errno));
    return true;
}

void Files::FailRenamesForTesting(int count) {
    g_failRenames = count;
}

} // namespace host
