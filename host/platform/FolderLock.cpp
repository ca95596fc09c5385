#include "host/platform/FolderLock.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace host {

FolderLock::~FolderLock() {
    Release();
}

FolderLock::Result FolderLock::Take(const std::string& folder, std::string* error) {
    Release();
    // Close-on-exec: a program the game starts must not keep the folder after the game ends.
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        if (error) *error = "cannot open the folder " + folder + ": " + std::strerror(errno);
        return Result::Failed;
    }
    int rc;
    do
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) return Result::HeldElsewhere;
        if (error) *error = "cannot lock the folder " + folder + ": " + std::strerror(err);
        return Result::Failed;
    }
    _fd = fd;
    return Result::Taken;
}

void FolderLock::Release() {
    if (_fd < 0) return;
    ::close(_fd); // closing the last descriptor lets the lock go
    _fd = -1;
}

} // namespace host
