#include "framework/SaveLoadManager.h"

#include "host/core/Runtime.h"

#include "host/core/Application.h"
#include "host/core/Log.h"
#include "host/platform/Files.h"
#include "host/serialization/NrbfReader.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace QVEngine::Scripts::Managers::Helpers {

namespace {
namespace fs = std::filesystem;

constexpr int MaxTreeDepth = 256;

void Warn(const std::string& text) {
    host::Log::Warning(text);
}

// Save files that are there but could not be read, or not moved aside: whatever they hold may be
// the player's progress, so no save goes over them until a load finds them readable again.
struct Held {
    std::mutex mutex;
    std::map<std::string, bool, std::less<>> paths; // path -> a refused save was already told
};

Held& TheHeld() {
    return host::Runtime::Current().Part<Held>();
}

void Hold(const std::string& path, bool hold) {
    Held& h = TheHeld();
    std::lock_guard<std::mutex> lock(h.mutex);
    if (hold)
        h.paths.emplace(path, false);
    else
        h.paths.erase(path);
}

// True when no save may go over `path`; the first refusal of each is logged, not every one.
bool Refused(const std::string& path) {
    Held& h = TheHeld();
    std::lock_guard<std::mutex> lock(h.mutex);
    auto it = h.paths.find(path);
    if (it == h.paths.end()) return false;
    if (!it->second)
        Warn("The game is not saved: " + path + " could not be read at start and is left as it is");
    it->second = true;
    return true;
}

// The failure last warned of for each save file, so that a full disk or a file in the folder's
// place is told once while it lasts rather than at every save point.
struct Failures {
    std::mutex mutex;
    std::map<std::string, std::string, std::less<>> last; // path -> the reason warned of
};

Failures& TheFailures() {
    return host::Runtime::Current().Part<Failures>();
}

bool SaveFailed(const std::string& path, const std::string& why, const std::string& detail,
                std::string* reason) {
    if (reason) *reason = why;
    Failures& f = TheFailures();
    std::lock_guard<std::mutex> lock(f.mutex);
    auto [it, fresh] = f.last.try_emplace(path, why);
    if (fresh || it->second != why) {
        it->second = why;
        Warn("The game cannot be saved: " + detail + "; it is tried again at every save point");
    }
    return false;
}

void SaveWorked(const std::string& path) {
    Failures& f = TheFailures();
    std::lock_guard<std::mutex> lock(f.mutex);
    if (f.last.erase(path) > 0) host::Log::Info("The game is saved again: " + path);
}

// A held file the player deleted holds nothing any more.
void ReleaseGone() {
    Held& h = TheHeld();
    std::lock_guard<std::mutex> lock(h.mutex);
    std::erase_if(h.paths, [](const auto& held) {
        struct stat st {};
        return ::lstat(held.first.c_str(), &st) != 0 && errno == ENOENT;
    });
}

// Empties the folder open as `dirFd` (which this takes over). Works through descriptors opened
// without following links, so a link swapped in while we work cannot lead outside the tree.
bool EmptyFolder(int dirFd, const std::string& shownPath, int depth) {
    // A read-only folder keeps its entries: open it up to its owner first.
    struct stat self {};
    if (::fstat(dirFd, &self) == 0 && (self.st_mode & S_IRWXU) != S_IRWXU)
        ::fchmod(dirFd, self.st_mode | S_IRWXU);
    DIR* dir = ::fdopendir(dirFd);
    if (!dir) {
        ::close(dirFd);
        Warn("Cannot list " + shownPath + ": " + std::strerror(errno));
        return false;
    }
    bool ok = true;
    std::vector<std::string> names;
    while (dirent* e = ::readdir(dir)) {
        std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(std::move(name));
    }
    const int fd = ::dirfd(dir);
    for (const std::string& name : names) {
        const std::string path = shownPath + "/" + name;
        struct stat st {};
        if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue; // already gone
        if (S_ISDIR(st.st_mode)) {
            if (depth >= MaxTreeDepth) {
                Warn("Cannot delete " + path + ": folders nested too deep");
                ok = false;
                continue;
            }
            const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
            int child = ::openat(fd, name.c_str(), flags);
            if (child < 0 && errno == EACCES && ::fchmodat(fd, name.c_str(), st.st_mode | S_IRWXU, 0) == 0)
                child = ::openat(fd, name.c_str(), flags);
            if (child < 0) {
                Warn("Cannot open " + path + ": " + std::strerror(errno));
                ok = false;
                continue;
            }
            if (!EmptyFolder(child, path, depth + 1)) ok = false;
            if (::unlinkat(fd, name.c_str(), AT_REMOVEDIR) != 0) {
                Warn("Cannot delete " + path + ": " + std::strerror(errno));
                ok = false;
            }
        } else if (::unlinkat(fd, name.c_str(), 0) != 0) {
            Warn("Cannot delete " + path + ": " + std::strerror(errno));
            ok = false;
        }
    }
    ::closedir(dir);
    return ok;
}
} // namespace

std::string SaveLoadManager::DetermineSavePath(std::string_view folderName) {
    return host::Application::PersistentDataPath() + std::string(folderName) + "/";
}

bool SaveLoadManager::WriteStream(std::string_view folderName, std::string_view fileName,
                                  const std::vector<uint8_t>& bytes, std::string* reason) {
    const std::string folder = DetermineSavePath(folderName);
    const std::string path = folder + std::string(fileName);
    if (Refused(path)) {
        if (reason) *reason = "the save file could not be read at start and is left as it is";
        return false;
    }
    std::error_code ec;
    std::string folderPath = folder;
    while (folderPath.size() > 1 && folderPath.back() == '/')
        folderPath.pop_back();
    const fs::file_status st = fs::status(folderPath, ec);
    if (fs::exists(st) && !fs::is_directory(st)) {
        // create_directories would only say "File exists", at every save point.
        const std::string name = folderPath.substr(folderPath.find_last_of('/') + 1);
        return SaveFailed(path, "a file stands where the save folder " + name + " should be",
                          folderPath + " is a file, not a folder (moving it away lets the game save)",
                          reason);
    }
    fs::create_directories(folder, ec);
    if (ec)
        return SaveFailed(path, ec.message(), "cannot create the folder " + folder + ": " + ec.message(),
                          reason);
    std::string error;
    int errorNumber = 0;
    std::string_view data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!host::Files::WriteAtomically(path, data, &error, &errorNumber))
        return SaveFailed(path, errorNumber ? std::strerror(errorNumber) : error, error, reason);
    SaveWorked(path);
    return true;
}

bool SaveLoadManager::ReadStream(std::string_view folderName, std::string_view fileName,
                                 host::NrbfGraph& graph, std::string& path, LoadNote& note) {
    const std::string folder = DetermineSavePath(folderName);
    path = folder + std::string(fileName);
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return false;
    std::string bytes, error;
    const host::Files::ReadStatus status = host::Files::ReadAll(path, MaxFileBytes, bytes, &error);
    Hold(path, status == host::Files::ReadStatus::Unreadable);
    switch (status) {
    case host::Files::ReadStatus::Missing:
        return false;
    case host::Files::ReadStatus::Unreadable:
        // Not damage: a permission or a disk may be fixed, and the progress must still be there.
        Warn("The save file cannot be read and is left as it is (" + error +
             "); the game starts from the beginning and saves nothing over it this run");
        note = {LoadNote::Kind::LeftAsItIs, error};
        return false;
    case host::Files::ReadStatus::TooLarge:
        SetAside(path, error, note);
        return false;
    case host::Files::ReadStatus::Ok:
        break;
    }
    auto span = std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    if (!host::NrbfReader::Read(span, graph, &error)) {
        SetAside(path, error, note);
        return false;
    }
    return true;
}

void SaveLoadManager::SetAside(const std::string& path, const std::string& why, LoadNote& note) {
    std::string moveError;
    if (host::Files::MoveAside(path, &moveError)) {
        Warn("The save file " + path + " cannot be loaded (" + why + "); it is kept as " + path + ".bad");
        note = {LoadNote::Kind::SetAside, why};
        return;
    }
    Hold(path, true);
    Warn("The save file " + path + " cannot be loaded (" + why + ") and stays where it is (" + moveError +
         "); the game saves nothing over it this run");
    note = {LoadNote::Kind::LeftAsItIs, why};
}

void SaveLoadManager::NoteExtraBytes(const std::string& path, size_t count, LoadNote& note) {
    // What a record is followed by is not the game's: the record is loaded, and the next save
    // writes the file whole, without them.
    Warn("The save file " + path + " has " + std::to_string(count) +
         " bytes after its end record; they are left out, and the next save writes the file whole");
    note = {LoadNote::Kind::ExtraBytes, std::to_string(count) + " bytes after the end record"};
}

void SaveLoadManager::DeleteSave(std::string_view fileName, std::string_view folderName) {
    const std::string path = DetermineSavePath(folderName) + std::string(fileName);
    std::error_code ec;
    fs::remove(path, ec); // a link is removed as a link
    if (ec) Warn("Cannot delete " + path + ": " + ec.message());
    ReleaseGone();
}

void SaveLoadManager::DeleteSaveFolder(std::string_view folderName) {
    std::string folder = DetermineSavePath(folderName);
    folder.pop_back(); // the trailing "/" would make a link to a folder look like the folder
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(folder, ec);
    // A plain file of that name is no save folder: it stays.
    if (fs::is_directory(st) || fs::is_symlink(st)) DeleteDirectory(folder);
    ReleaseGone();
}

void SaveLoadManager::DeleteDirectory(const std::string& targetDir) {
    std::string dir = targetDir;
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    struct stat st {};
    if (::lstat(dir.c_str(), &st) != 0) return;
    if (S_ISLNK(st.st_mode)) {
        // A link where the folder should be: remove it, never what it points to.
        if (::unlink(dir.c_str()) != 0) Warn("Cannot delete " + dir + ": " + std::strerror(errno));
        return;
    }
    if (!S_ISDIR(st.st_mode)) {
        Warn("Cannot delete " + dir + ": not a folder");
        return;
    }
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        Warn("Cannot open " + dir + ": " + std::strerror(errno));
        return;
    }
    EmptyFolder(fd, dir, 0);
    if (::rmdir(dir.c_str()) != 0) Warn("Cannot delete " + dir + ": " + std::strerror(errno));
}

} // namespace QVEngine::Scripts::Managers::Helpers
