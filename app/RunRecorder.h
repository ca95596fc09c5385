#pragma once
// --record FILE: the header first, then every frame's record as the frame starts, written at once
// so that a run that is killed or crashes leaves a file that plays up to its last frame.

#include "host/platform/ReplayWriter.h"

#include <memory>
#include <string>
#include <vector>

namespace app {

class RunRecorder {
public:
    RunRecorder() = default;
    ~RunRecorder();
    RunRecorder(const RunRecorder&) = delete;
    RunRecorder& operator=(const RunRecorder&) = delete;

    // The data folder's files a run reads, as a recording keeps them (absent ones left out); false
    // with `error` when one is there but cannot be read whole, since the recording would be wrong.
    static bool ReadDataFiles(const std::string& dataDir, std::vector<host::ReplayHeader::File>& files,
                              std::string& error);

    // Creates (or empties) `path`, before anything else starts; false with `error` when it cannot.
    bool Open(const std::string& path, std::string& error);
    // Writes the header; from now on every InputEvent is kept for the frame about to run.
    bool Start(const host::ReplayHeader& header, std::string& error);
    // Call just before each frame runs, with the duration it is given.
    void Frame(float duration);
    // True once a write failed: the file has a hole and takes nothing more, so the run should end.
    bool Failed() const { return !_failure.empty(); }
    // Writes the end record and closes the file; false with `error` when any write failed.
    bool Finish(std::string& error);

private:
    bool Write();
    std::string _path;
    std::unique_ptr<host::ReplayWriter> _writer;
    int _fd = -1;
    std::string _failure;
};

} // namespace app
