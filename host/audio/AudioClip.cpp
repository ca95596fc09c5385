/*
 * Holds interleaved samples, given up front or made on first request, and tells the output device
 * when a clip dies. A deferred clip reports its frame count and length before any sample exists.
 */
#include "host/audio/AudioClip.h"

#include "host/audio/AudioBackend.h"
#include "host/audio/AudioDevice.h"

#include <atomic>

namespace host {

namespace {
// Counts up atomically, so clips created on different threads still get distinct ids.
std::atomic<uint64_t> g_nextClipId{1};
}

AudioClip::AudioClip(std::string name, std::vector<float> samples, int channels, int frequency)
    : _name(std::move(name)), _samples(std::move(samples)), _channels(channels < 1 ? 1 : channels),
      _frequency(frequency < 1 ? 44100 : frequency), _id(g_nextClipId++) {
    _frames = _samples.size() / static_cast<size_t>(_channels);
    // Drops an incomplete last frame: 7 samples in 2 channels give 3 frames, and the vector is cut
    // to 6.
    if (_samples.size() % static_cast<size_t>(_channels) != 0) _samples.resize(_frames * _channels);
}

AudioClip::~AudioClip() {
    AudioDevice::ForgetClip(_id);
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::vector<float> samples, int channels,
                                             int frequency) {
    return std::make_shared<AudioClip>(std::move(name), std::move(samples), channels, frequency);
}

std::shared_ptr<AudioClip> AudioClip::CreateLater(std::string name, size_t frames, int channels,
                                                  int frequency, std::function<std::vector<float>()> make) {
    auto clip = std::make_shared<AudioClip>(std::move(name), std::vector<float>{}, channels, frequency);
    clip->_frames = frames;
    clip->_make = std::move(make);
    // The constructor left the clip marked ready with 0 frames; both are corrected before anyone
    // else can hold it.
    clip->_ready.store(false, std::memory_order_release);
    return clip;
}

// Threads that arrive together wait in call_once until one has filled the vector. The release
// store pairs with the acquire load, so whoever sees the flag set also sees the finished samples.
// If _make throws, the next caller tries again.
const std::vector<float>& AudioClip::Samples() const {
    if (!_ready.load(std::memory_order_acquire))
        std::call_once(_made, [this] {
            _samples = _make();
            _samples.resize(_frames * static_cast<size_t>(_channels)); // as long as it said, whatever it made
            _make = nullptr;
            _ready.store(true, std::memory_order_release);
        });
    return _samples;
}

float AudioClip::Length() const {
    return static_cast<float>(static_cast<double>(Frames()) / _frequency);
}

} // namespace host
