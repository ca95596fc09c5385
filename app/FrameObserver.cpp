#include "app/FrameObserver.h"

#include "app/CommandLine.h"
#include "app/RunRecorder.h"
#include "autopilot/Autopilot.h"
#include "autopilot/KeySteering.h"
#include "base/GameStateName.h"
#include "flow/GameManager.h"
#include "host/core/Time.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace app {

namespace {
class Pilot final : public FrameObserver {
public:
    explicit Pilot(uint64_t seed) : _pilot(seed) {}
    void BeforeFrame(float duration) override { _pilot.Act(duration); }

private:
    Autopilot _pilot;
};

class Keys final : public FrameObserver {
public:
    void BeforeFrame(float) override { _keys.Act(); }

private:
    KeySteering _keys;
};

class Recording final : public FrameObserver {
public:
    explicit Recording(RunRecorder& recorder) : _recorder(recorder) {}
    void BeforeFrame(float duration) override { _recorder.Frame(duration); }
    // A recording with a hole in it plays nothing after the hole: the run it was asked for is lost.
    bool AfterFrame() override { return _recorder.Failed(); }

private:
    RunRecorder& _recorder;
};

class Frames final : public FrameObserver {
public:
    Frames(const Options& o, bool windowed) : _seconds(o.seconds), _limit(o.frames) {
        // With a fixed frame time --seconds is a count of frames, known up front: a sum of float
        // frame times drifts and runs a frame too many. At least one frame, as --frames asks for.
        if (o.seconds && (o.fixedDt || !windowed))
            _limit = std::max(1L, std::lround(*o.seconds / (o.fixedDt ? *o.fixedDt : 1.0 / 60.0)));
    }
    bool AfterFrame() override {
        ++_frames;
        _elapsed += host::Time::UnscaledDeltaTime(); // what the frame counted
        if (_limit) return _frames >= *_limit;
        return _seconds && _elapsed + 1e-9 >= *_seconds;
    }

private:
    std::optional<double> _seconds;
    std::optional<long> _limit;
    long _frames = 0;
    double _elapsed = 0; // seconds of real frame time, for --seconds in a window without --fixed-dt
};

// Counts the levels won and lost from the screens shown between frames.
class Levels final : public FrameObserver {
public:
    explicit Levels(long limit) : _limit(limit) {}
    bool AfterFrame() override {
        using QVEngine::Scripts::Managers::GameManager;
        namespace Names = QVEngine::Scripts::Variables;
        const GameManager* gm = GameManager::Existing();
        const std::string* now = gm && gm->CurrentState ? &gm->CurrentState->GetName() : nullptr;
        if (!now || *now == _last) return false;
        _last = *now;
        if (_last == Names::GameStateName::Win || _last == Names::GameStateName::GameOver) ++_outcomes;
        return _last == Names::GameStateName::Loadout && _outcomes >= _limit;
    }

private:
    long _limit;
    long _outcomes = 0;
    std::string _last;
};
} // namespace

std::unique_ptr<FrameObserver> AutopilotPlays(uint64_t seed) {
    return std::make_unique<Pilot>(seed);
}

std::unique_ptr<FrameObserver> KeysSteer() {
    return std::make_unique<Keys>();
}

std::unique_ptr<FrameObserver> RecorderTakes(RunRecorder& recorder) {
    return std::make_unique<Recording>(recorder);
}

std::unique_ptr<FrameObserver> FrameCount(const Options& options, bool windowed) {
    return std::make_unique<Frames>(options, windowed);
}

std::unique_ptr<FrameObserver> LevelCount(long levels) {
    return std::make_unique<Levels>(levels);
}

} // namespace app
