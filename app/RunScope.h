#pragma once
// The resources a run holds, each taken by one call and let go by its destructor, so that every
// way out of a start or a run (a refusal half-way, the end, an exception) releases what was taken.
// They are taken in the order of the members of RunScope and released in the reverse order.

#include "app/RunRecorder.h"
#include "host/platform/FolderLock.h"
#include "host/platform/StopSignals.h"
#include "host/platform/Window.h"

#include <memory>
#include <string>

namespace app {

struct Plan;

// The data folder the run owns: a replay's private folder (removed at the end), or the player's,
// locked against a second game for the whole run.
class DataFolderUse {
public:
    DataFolderUse() = default;
    ~DataFolderUse();
    DataFolderUse(const DataFolderUse&) = delete;
    DataFolderUse& operator=(const DataFolderUse&) = delete;

    // Makes a replay's private folder when the plan has none, locks the folder, clears what killed
    // runs left in it and puts a replay's files in place; false with the one line in `error`.
    bool Take(Plan& plan, std::string& error);
    const std::string& Path() const { return _path; }

private:
    std::string _path;
    std::string _temporary; // the private folder, removed with everything in it
    host::FolderLock _lock;
};

// --trace FILE and the log sink that copies every log line into the trace.
class TraceOutput {
public:
    TraceOutput() = default;
    ~TraceOutput();
    TraceOutput(const TraceOutput&) = delete;
    TraceOutput& operator=(const TraceOutput&) = delete;

    // Opens the file when one is given (an empty path opens none), and adds the sink in any case.
    bool Open(const std::string& path, std::string& error);
    // Stops taking lines; false, with the first failure in `error`, when a line was not written.
    bool Close(std::string& error);

private:
    int _sink = -1;
    bool _open = false;
};

// The sound output and the haptics device; the null ones again when it goes.
class AudioOutput {
public:
    AudioOutput() = default;
    ~AudioOutput() { Stop(); }
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;
    void Start(bool windowed);
    void Stop();

private:
    bool _started = false;
};

struct RunScope {
    DataFolderUse folder;
    RunRecorder recorder; // the recording's file, opened when --record is given
    TraceOutput trace;
    std::unique_ptr<host::StopSignals> signals;
    std::unique_ptr<host::Window> window; // none in a headless run
    AudioOutput audio;
};

// Chooses the sound output and the haptics device for the run: a windowed run opens the SDL2_mixer
// output and rumbles game controllers; a headless run keeps the null device and opens nothing.
// A machine without a usable audio device still plays, silently, with a warning.
void StartAudio(bool windowed);
void StopAudio();

} // namespace app
