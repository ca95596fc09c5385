#include "host/platform/FolderLock.h"

namespace host {

// The page holds an exclusive browser lock on the game's storage before the program starts
// (web/page.js), and a second tab is told the game is open elsewhere: that lock stands in for
// this one, which a single page's own file system cannot give.
FolderLock::~FolderLock() {
    Release();
}

FolderLock::Result FolderLock::Take(const std::string&, std::string*) {
    _fd = 0;
    return Result::Taken;
}

void FolderLock::Release() {
    _fd = -1;
}

} // namespace host
