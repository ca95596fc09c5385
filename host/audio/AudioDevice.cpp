#include "host/audio/AudioDevice.h"

#include "host/core/Runtime.h"

#include "host/audio/AudioBackend.h"
#include "host/audio/MixerAudioBackend.h"
#include "host/core/Log.h"

#include <memory>

namespace host {

namespace {

// Mixes nothing: the sources keep their own state, so there is nothing to remember here.
class NullAudioBackend final : public AudioBackend {
public:
    const char* Name() const override { return "null"; }
    // The top bit keeps these ids apart from the mixer's, should a mixer open later.
    uint64_t Play(const AudioClip&, float, bool) override { return (uint64_t{1} << 63) | _next++; }
    void Stop(uint64_t) override {}
    void SetPaused(uint64_t, bool) override {}
    void SetVolume(uint64_t, float) override {}
    void ForgetClip(uint64_t) override {}
    int ActiveVoices() const override { return 0; }

private:
    uint64_t _next = 1;
};

struct DeviceState {
    NullAudioBackend null;
    std::unique_ptr<AudioBackend> mixer;
};

DeviceState& State() {
    return Runtime::Current().Part<DeviceState>();
}

} // namespace

bool AudioDevice::OpenMixer(std::string* error, int frequency, int bufferFrames) {
    DeviceState& s = State();
    if (s.mixer) return true;
    std::string why;
    s.mixer = OpenMixerBackend(frequency, bufferFrames, &why);
    if (!s.mixer) {
        if (error) *error = why;
        return false;
    }
    Log::Info(std::string("Audio output opened (") + s.mixer->Name() + ")");
    return true;
}

void AudioDevice::UseNull() {
    State().mixer.reset();
}

bool AudioDevice::IsMixerOpen() {
    return State().mixer != nullptr;
}

const char* AudioDevice::BackendName() {
    return Backend().Name();
}

int AudioDevice::ActiveVoices() {
    return Backend().ActiveVoices();
}

void AudioDevice::ForgetClip(uint64_t clipId) {
    // Clips held in caches may be freed after every runtime has gone, and with it every device.
    if (Runtime* r = Runtime::Active())
        if (DeviceState* s = r->Find<DeviceState>(); s && s->mixer) s->mixer->ForgetClip(clipId);
}

AudioBackend& AudioDevice::Backend() {
    DeviceState& s = State();
    if (s.mixer) return *s.mixer;
    return s.null;
}

} // namespace host
