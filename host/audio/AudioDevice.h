#pragma once
// The output the sources play on. Headless runs and tests keep the null device, which opens
// nothing and mixes nothing (the sources still keep all their state). The windowed game opens
// the SDL2_mixer output at start-up; SDL_AUDIODRIVER picks the system driver ("disk" writes the
// mix to SDL_DISKAUDIOFILE).

#include <cstdint>
#include <string>

namespace host {

class AudioBackend;

class AudioDevice {
public:
    // Opens the mixer on the default output, 16-bit stereo at `frequency`. On failure the null
    // device stays in use and `error` says why.
    static bool OpenMixer(std::string* error, int frequency = 44100, int bufferFrames = 1024);
    // Closes the mixer (if open) and goes back to the null device.
    static void UseNull();
    static bool IsMixerOpen();
    static const char* BackendName();
    // Voices the device is mixing now (0 on the null device).
    static int ActiveVoices();

    static AudioBackend& Backend();
    // A clip is gone: the device lets go of what it made from it. Safe after the run has ended.
    static void ForgetClip(uint64_t clipId);
};

} // namespace host
