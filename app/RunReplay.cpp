/*
 * Holds a recording in memory and plays it back. Load must succeed first; SeedDataFolder then
 * restores the data files named in the header, and Feed hands out one frame per call.
 */
#include "app/RunReplay.h"

#include "host/platform/Files.h"
#include "host/platform/InputPlayback.h"

#include <filesystem>
#include <system_error>

namespace app {

bool RunReplay::Load(const std::string& path, std::string& error) {
    std::string why;
    switch (host::Files::ReadAll(path, MaxFileBytes, _bytes, &why)) {
    case host::Files::ReadStatus::Ok:
        break;
    case host::Files::ReadStatus::Missing:
        error = path + ": no such file";
        return false;
    default:
        error = why;
        return false;
    }
    if (!_reader.Open(_bytes, why)) {
        error = path + ": " + why;
        return false;
    }
    return true;
}

bool RunReplay::SeedDataFolder(const std::string& folder, std::string& error) const {
    for (const host::ReplayHeader::File& f : Header().files) {
        const std::filesystem::path target = std::filesystem::path(folder) / f.name;
        std::error_code ec;
        std::filesystem::create_directories(target.parent_path(), ec);
        std::string why;
        // A failed folder skips the write, so the message takes ec when it is set and why
        // otherwise.
        if (ec || !host::Files::WriteAtomically(target.string(), f.bytes, &why)) {
            error =
                "cannot put the recording's " + f.name + " in " + folder + ": " + (ec ? ec.message() : why);
            return false;
        }
    }
    return true;
}

bool RunReplay::Feed(host::Scene* scene, float& duration) {
    // After the last frame, duration keeps the caller's value and no event is applied. Otherwise
    // the events go in before the caller learns how long the frame lasts.
    if (!_reader.Next(_frame)) return false;
    for (const host::InputEvent& e : _frame.events)
        host::InputPlayback::Apply(e, scene);
    duration = _frame.duration;
    return true;
}

} // namespace app
