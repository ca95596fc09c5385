#pragma once
// A run of the game from a plan, one frame per call, so that a desktop loop and a browser's
// animation callback drive it alike:
//
//   Session session(std::move(plan));
//   if (!session.Start()) return session.End();
//   while (session.Frame() == FrameOutcome::Continue) {}
//   return session.End();
//
// Start takes the run's resources (the data folder, the recording, the trace, signals, the window,
// sound) and builds the scene; Frame runs one frame from the frame source with the observers
// around it; End does what a quit does (the quit moment and its saves, the capture, the closing of
// the recording and the trace) and gives the exit code. Whatever was taken is let go on every path.

#include "app/FrameObserver.h"
#include "app/FrameSource.h"
#include "app/Plan.h"
#include "app/RunScope.h"

#include <memory>
#include <string>
#include <vector>

namespace host {
class Scene;
}

class SceneSwitch;

namespace app {

enum class FrameOutcome {
    Continue, // call Frame again
    Stop,     // the run is over: call End
};

class Session {
public:
    explicit Session(std::unique_ptr<Plan> plan);
    ~Session(); // ends the run when End was not called
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // False when the start is refused; the reason has been said on stderr and End gives 1.
    bool Start();
    // Runs one frame, or none while the window is minimised; Stop once the run is over (a quit, a
    // signal, the end of --frames, --seconds, --levels or a replay, an output that failed).
    FrameOutcome Frame();
    // Ends the run (once; later calls give the same code): 0, or 1 when a start was refused or an
    // output (capture, recording, trace) was not written.
    int End();

private:
    bool TakeResources();
    bool OpenWindow();
    bool StartRecording();
    void BuildScene();
    bool OutputsFailed();
    void Finish();

    std::unique_ptr<Plan> _plan;
    RunScope _scope;
    // Before the scene: the scene's controls hold it, so it outlives them.
    std::unique_ptr<SceneSwitch> _scenes;
    std::unique_ptr<host::Scene> _scene;
    std::unique_ptr<FrameSource> _source;
    std::vector<std::unique_ptr<FrameObserver>> _observers;
    bool _started = false;
    bool _ended = false;
    bool _stoppedByOutput = false; // an output could not be written: the run was cut there
    int _exitCode = 0;
};

// Says one line on stderr, after the program's name.
void SayError(const std::string& line);

} // namespace app
