#pragma once
// A sound held in memory: interleaved float samples in [-1, 1]. Clips are shared between the
// sources that play them; the output device keeps its own converted copy until the clip goes.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace host {

class AudioClip {
public:
    AudioClip(std::string name, std::vector<float> samples, int channels, int frequency);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    static std::shared_ptr<AudioClip> Create(std::string name, std::vector<float> samples, int channels = 1,
                                             int frequency = 44100);
    // A clip of `frames` sample frames whose samples `make` makes when they are first asked for (a
    // device about to play it): a run that plays nothing never pays for them. `make` must return
    // exactly frames x channels samples; it runs once, on the thread that asks first.
    static std::shared_ptr<AudioClip> CreateLater(std::string name, size_t frames, int channels,
                                                  int frequency, std::function<std::vector<float>()> make);

    const std::string& Name() const { return _name; }
    int Channels() const { return _channels; }
    int Frequency() const { return _frequency; }
    // Sample frames (one sample per channel each).
    size_t Frames() const { return _frames; }
    // Seconds.
    float Length() const;
    const std::vector<float>& Samples() const;
    // Whether the samples exist yet (a clip made later has none until asked).
    bool SamplesMade() const { return _ready.load(std::memory_order_acquire); }
    uint64_t Id() const { return _id; }

private:
    std::string _name;
    mutable std::vector<float> _samples;
    mutable std::function<std::vector<float>()> _make;
    mutable std::once_flag _made;
    mutable std::atomic<bool> _ready{true}; // the samples exist
    size_t _frames = 0;
    int _channels;
    int _frequency;
    uint64_t _id;
};

} // namespace host
