/*
 * Supplies the duration of each coming frame from one of three interchangeable sources, handed out
 * as FrameSource by the factories at the end. Only the replay can run out, which it reports with
 * an empty optional; the fixed step and the clock go on for as long as they are asked.
 */
#include "app/FrameSource.h"

#include "app/RunReplay.h"

#include <chrono>

namespace app {

namespace {
class Replayed final : public FrameSource {
public:
    explicit Replayed(RunReplay& replay) : _replay(replay) {}
    std::optional<float> Next(host::Scene& scene) override {
        float duration = 1.0f / 60.0f;
        if (!_replay.Feed(&scene, duration)) return std::nullopt;
        return duration;
    }

private:
    // Not owned: the replay must outlive this source.
    RunReplay& _replay;
};

class Fixed final : public FrameSource {
public:
    explicit Fixed(float seconds) : _seconds(seconds) {}
    std::optional<float> Next(host::Scene&) override { return _seconds; }

private:
    float _seconds;
};

// Real time between frames as measured; the frame bounds a stall (host/core/Frame.h).
class Measured final : public FrameSource {
public:
    std::optional<float> Next(host::Scene&) override {
        const Clock::time_point now = Clock::now();
        const float dt = std::chrono::duration<float>(now - _last).count();
        // Updated on the first call too, so the second frame is measured from the first and not
        // from construction.
        _last = now;
        if (_first) {
            _first = false;
            return 1.0f / 60.0f; // the start-up before it is no frame's time
        }
        return dt;
    }
    // Without this, ten seconds minimised would come back as one ten-second frame.
    void Resume() override { _last = Clock::now(); }

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point _last = Clock::now();
    bool _first = true;
};
} // namespace

std::unique_ptr<FrameSource> ReplayFrames(RunReplay& replay) {
    return std::make_unique<Replayed>(replay);
}

std::unique_ptr<FrameSource> FixedStep(float seconds) {
    return std::make_unique<Fixed>(seconds);
}

std::unique_ptr<FrameSource> WallClock() {
    return std::make_unique<Measured>();
}

} // namespace app
