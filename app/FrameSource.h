#pragma once
// Where each frame's duration comes from: a replay's recorded frames (which also feed the
// recorded input), a fixed step (headless runs, --fixed-dt), or the wall clock between frames of
// a window.

#include <memory>
#include <optional>

namespace host {
class Scene;
}

namespace app {

class RunReplay;

class FrameSource {
public:
    virtual ~FrameSource() = default;
    // The duration of the frame about to run, in seconds; nothing when there is no more frame.
    virtual std::optional<float> Next(host::Scene& scene) = 0;
    // After a wait without frames (a minimised window): the time away is no frame's.
    virtual void Resume() {}
};

std::unique_ptr<FrameSource> ReplayFrames(RunReplay& replay);
std::unique_ptr<FrameSource> FixedStep(float seconds);
std::unique_ptr<FrameSource> WallClock();

} // namespace app
