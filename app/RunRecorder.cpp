/*
 * Streams a run to its recording file while the run is played. Open creates the file, Start sends
 * the header and begins listening for input, each Frame call closes one record and writes it out,
 * and Finish adds the end and closes the descriptor. Bytes gather in the writer until Write drains
 * them. The first failure stays in _failure, which blocks later writes and is what Finish reports.
 */
#include "app/RunRecorder.h"

#include "framework/SaveLoadManager.h"
#include "host/platform/Files.h"
#include "host/platform/Preferences.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace app {

namespace {
// The files of the data folder the game reads: the save (DataManager's file as the scene names it)
// and the preferences. What it only writes (analytics, photos, screenshots) plays no part.
std::vector<std::string> DataFileNames() {
    using QVEngine::Scripts::Managers::Helpers::SaveLoadManager;
    // The + 1 drops the constant's first character. RunScope.cpp appends the whole constant
    // straight to the folder's path, so that character is the separator, while a recorded name
    // must stay relative.
    return {std::string(SaveLoadManager::DefaultFolderName + 1) + "/QV.dat", host::Preferences::FileName};
}
} // namespace

// The listener captures this, so it must go before the object does. No end record is written here;
// that takes Finish.
RunRecorder::~RunRecorder() {
    host::InputEvent::SetListener({});
    if (_fd >= 0) ::close(_fd);
}

bool RunRecorder::ReadDataFiles(const std::string& dataDir, std::vector<host::ReplayHeader::File>& files,
                                std::string& error) {
    files.clear();
    for (const std::string& name : DataFileNames()) {
        host::ReplayHeader::File f;
        f.name = name;
        std::string why;
        switch (host::Files::ReadAll(dataDir + "/" + name, host::ReplayFormat::MaxFileBytes, f.bytes, &why)) {
        case host::Files::ReadStatus::Ok:
            files.push_back(std::move(f));
            break;
        case host::Files::ReadStatus::Missing:
            break;
        default:
            error = "cannot record the run's " + name + ": " + why;
            return false;
        }
    }
    return true;
}

bool RunRecorder::Open(const std::string& path, std::string& error) {
    _path = path;
    _fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (_fd < 0) {
        error = "cannot write the recording " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool RunRecorder::Start(const host::ReplayHeader& header, std::string& error) {
    if (_fd < 0) {
        error = "the recording is not open";
        return false;
    }
    _writer = std::make_unique<host::ReplayWriter>(header);
    if (!Write()) {
        error = _failure;
        return false;
    }
    // Events heard between two Frame calls belong to the record that the later call closes.
    host::InputEvent::SetListener([this](const host::InputEvent& e) { _writer->Add(e); });
    return true;
}

void RunRecorder::Frame(float duration) {
    if (!_writer) return;
    _writer->EndFrame(duration);
    Write();
}

bool RunRecorder::Finish(std::string& error) {
    // The listener uses _writer, so it is removed before the reset below.
    host::InputEvent::SetListener({});
    if (_writer) {
        _writer->Finish();
        Write();
        _writer.reset();
    }
    if (_fd >= 0) {
        // A close can report a write error late; an earlier failure is kept, being the first
        // cause.
        if (::close(_fd) != 0 && _failure.empty())
            _failure = "cannot write the recording " + _path + ": " + std::strerror(errno);
        _fd = -1;
    }
    error = _failure;
    return _failure.empty();
}

bool RunRecorder::Write() {
    std::string_view bytes = _writer->Bytes();
    // After one failed write the file has a hole: nothing more goes to it.
    while (_failure.empty() && !bytes.empty()) {
        ssize_t n = ::write(_fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        // A write of 0 bytes sets no errno, so it is reported as a full disk.
        if (n <= 0) {
            _failure = "cannot write the recording " + _path + ": " + std::strerror(n < 0 ? errno : ENOSPC);
            break;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    // Cleared after a failure too, or the buffer would grow for the rest of the run.
    _writer->ClearBytes();
    return _failure.empty();
}

} // namespace app
