#pragma once
// A sound held in memory: interleaved float samples in [-1, 1]. Clips are shared between the
// sources that play them; the output device keeps its own converted copy until the clip goes.

#include <cstdint>
#include <memory>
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

    const std::string& Name() const { return _name; }
    int Channels() const { return _channels; }
    int Frequency() const { return _frequency; }
    // Sample frames (one sample per channel each).
    size_t Frames() const { return _channels > 0 ? _samples.size() / static_cast<size_t>(_channels) : 0; }
    // Seconds.
    float Length() const;
    const std::vector<float>& Samples() const { return _samples; }
    uint64_t Id() const { return _id; }

private:
    std::string _name;
    std::vector<float> _samples;
    int _channels;
    int _frequency;
    uint64_t _id;
};

} // namespace host
