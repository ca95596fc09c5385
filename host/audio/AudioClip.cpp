#include "host/audio/AudioClip.h"

#include "host/audio/AudioBackend.h"
#include "host/audio/AudioDevice.h"

#include <atomic>

namespace host {

namespace {
std::atomic<uint64_t> g_nextClipId{1};
}

AudioClip::AudioClip(std::string name, std::vector<float> samples, int channels, int frequency)
    : _name(std::move(name)), _samples(std::move(samples)), _channels(channels < 1 ? 1 : channels),
      _frequency(frequency < 1 ? 44100 : frequency), _id(g_nextClipId++) {
    if (_samples.size() % static_cast<size_t>(_channels) != 0) _samples.resize(Frames() * _channels);
}

AudioClip::~AudioClip() {
    AudioDevice::ForgetClip(_id);
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::vector<float> samples, int channels,
                                             int frequency) {
    return std::make_shared<AudioClip>(std::move(name), std::move(samples), channels, frequency);
}

float AudioClip::Length() const {
    return static_cast<float>(static_cast<double>(Frames()) / _frequency);
}

} // namespace host
