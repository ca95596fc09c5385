#pragma once
// --replay FILE: the file is read and checked whole before anything starts, then fed back a
// frame at a time through the same input path the recording heard.

#include "host/platform/ReplayReader.h"

#include <string>

namespace host {
class Scene;
}

namespace app {

class RunReplay {
public:
    static constexpr size_t MaxFileBytes = size_t(1) << 30;

    // False with `error` naming the file and what is wrong with it.
    bool Load(const std::string& path, std::string& error);
    const host::ReplayHeader& Header() const { return _reader.Header(); }
    long FrameCount() const { return _reader.FrameCount(); }
    bool Complete() const { return _reader.Complete(); }

    // Writes the recording's data files into `folder`, which exists.
    bool SeedDataFolder(const std::string& folder, std::string& error) const;

    // Feeds the next frame's input events and gives its duration; false after the last frame.
    bool Feed(host::Scene* scene, float& duration);

private:
    std::string _bytes;
    host::ReplayReader _reader;
    host::ReplayFrame _frame;
};

} // namespace app
