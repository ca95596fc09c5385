/*
 * Takes and releases what a run holds outside its own memory: the data folder with its lock, the
 * trace file with its log sink, and the sound and haptics devices. Each class remembers what it
 * really took, so its destructor is harmless after a start that stopped half-way or after an
 * explicit close. Failing to get the folder or the trace is returned as an error, while missing
 * sound or rumble only logs a warning.
 */
#include "app/RunScope.h"

#include "app/Plan.h"
#include "framework/SaveLoadManager.h"
#include "host/audio/AudioDevice.h"
#include "host/audio/Haptics.h"
#include "host/core/Application.h"
#include "host/core/Log.h"
#include "host/core/Trace.h"
#include "host/platform/Files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <stdlib.h>

namespace app {

namespace {
// A relative or empty TMPDIR falls back to /tmp. mkdtemp replaces the X's inside pattern itself,
// so afterwards pattern holds the real name; folder is set only on success.
bool MakePrivateFolder(std::string& folder, std::string& error) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp == '/' ? tmp : "/tmp") + "/shutter-run-replay-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        error = "cannot make a data folder for the replay (" + pattern + "): " + std::strerror(errno);
        return false;
    }
    folder = pattern;
    return true;
}
} // namespace

// _temporary is filled only for a folder made here, so a player's own folder is never removed. The
// lock goes first, and a failed removal is ignored because a destructor must not throw.
DataFolderUse::~DataFolderUse() {
    _lock.Release();
    if (_temporary.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(_temporary, ec);
}

// The private folder's path is written back into the plan, so later readers of plan.dataDir see
// it. The order matters: lock, clear leftovers, then put the replay's files in place.
bool DataFolderUse::Take(Plan& plan, std::string& error) {
    if (plan.dataDir.empty()) {
        if (!MakePrivateFolder(_temporary, error)) return false;
        plan.dataDir = _temporary;
    }
    _path = plan.dataDir;
    // Before anything in the folder is touched: the leftovers below may be another game's files.
    std::string why;
    switch (_lock.Take(_path, &why)) {
    case host::FolderLock::Result::Taken:
        break;
    case host::FolderLock::Result::HeldElsewhere:
        error =
            "another game holds the data folder " + _path + ": close it, or give this one another --data-dir";
        return false;
    case host::FolderLock::Result::Failed:
        // A file system without locks still plays; only the guard against a second game is lost.
        host::Log::Warning("Playing without the data folder's lock: " + why);
        break;
    }
    // Probes and half-written temporaries of runs that were killed.
    host::Files::RemoveLeftovers(_path);
    host::Files::RemoveLeftovers(_path +
                                 QVEngine::Scripts::Managers::Helpers::SaveLoadManager::DefaultFolderName);
    host::Application::SetPersistentDataPath(_path);
    return !plan.replay || plan.replay->SeedDataFolder(_path, error);
}

TraceOutput::~TraceOutput() {
    std::string ignored;
    Close(ignored);
}

bool TraceOutput::Open(const std::string& path, std::string& error) {
    if (!path.empty()) {
        if (!host::Trace::Open(path, &error)) return false;
        _open = true;
    }
    // The sink is added without a trace file too, hence the check of Enabled for each line.
    _sink = host::Log::AddSink([](host::LogLevel level, std::string_view text) {
        if (host::Trace::Enabled())
            host::Trace::Event("log").Str("level", host::LogLevelName(level)).Str("text", text);
    });
    return true;
}

bool TraceOutput::Close(std::string& error) {
    // The sink goes before the trace closes, so no later line is sent to a closed file. A second
    // call finds nothing open and returns true.
    if (_sink >= 0) host::Log::RemoveSink(_sink);
    _sink = -1;
    if (!_open) return true;
    _open = false;
    return host::Trace::Close(&error);
}

void AudioOutput::Start(bool windowed) {
    StartAudio(windowed);
    _started = true;
}

void AudioOutput::Stop() {
    if (!_started) return;
    StopAudio();
    _started = false;
}

void StartAudio(bool windowed) {
    if (!windowed) {
        host::AudioDevice::UseNull();
        host::Haptics::UseNone();
        return;
    }
    std::string error;
    if (!host::AudioDevice::OpenMixer(&error)) host::Log::Warning("No sound: " + error);
    if (!host::Haptics::UseControllerRumble(&error)) host::Log::Warning("No controller rumble: " + error);
}

void StopAudio() {
    host::AudioDevice::UseNull();
    host::Haptics::UseNone();
}

} // namespace app
