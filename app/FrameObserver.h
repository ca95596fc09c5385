#pragma once
// What watches a run's frames: the virtual player and the recorder before each frame runs, and
// after it the counts that end a run (--frames, --seconds, --levels).

#include <cstdint>
#include <memory>
#include <optional>

namespace app {

class RunRecorder;
struct Options;

class FrameObserver {
public:
    virtual ~FrameObserver() = default;
    // Between frames, where a window feeds its events, with the duration the frame will run.
    virtual void BeforeFrame(float /*duration*/) {}
    // After the frame and the scene change it asked for; true ends the run, as a quit would.
    virtual bool AfterFrame() { return false; }
};

// The virtual player, its own choices drawn from `seed`, apart from the game's draws.
std::unique_ptr<FrameObserver> AutopilotPlays(uint64_t seed);
// The arrows and a controller's stick, as one finger on the playing screen (never in a replay,
// which plays that finger's recorded touches).
std::unique_ptr<FrameObserver> KeysSteer();
// Gives the recorder each frame's duration; ends the run when the recording stops taking frames.
std::unique_ptr<FrameObserver> RecorderTakes(RunRecorder& recorder);
// Ends the run after --frames frames or --seconds of frame time; a window without --fixed-dt
// counts --seconds in the frames' measured time, anything else in frames known up front.
std::unique_ptr<FrameObserver> FrameCount(const Options& options, bool windowed);
// Ends the run at the start screen after --levels levels won or lost, so the won level's progress
// has been saved.
std::unique_ptr<FrameObserver> LevelCount(long levels);

} // namespace app
