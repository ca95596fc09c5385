/*
 * Runs the mixer against SDL's disk driver, so the sound that would reach a speaker lands in a raw
 * file that can be measured. The first test finds a played tone in that file and checks its
 * loudness, pitch and end. The others cover one-shots requested on a paused source and the
 * fallback to the null device. The driver is chosen through environment variables, which must be
 * set before the mixer opens and are cleared afterwards so that later tests do not inherit them.
 */
#include "host/audio/AudioClip.h"
#include "host/audio/AudioDevice.h"
#include "host/audio/AudioSource.h"
#include "host/audio/Synth.h"
#include "host/testing/World.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

using namespace host;

namespace {

// A file that does not exist yet counts as empty, so polling can begin before the driver has
// created it.
std::uintmax_t FileSize(const std::filesystem::path& p) {
    std::error_code ec;
    auto n = std::filesystem::file_size(p, ec);
    return ec ? 0 : n;
}

// The disk driver writes the mix as raw 16-bit stereo. It runs on SDL's audio thread, so the test
// waits for the file to grow (bounded), not for a fixed time.
bool WaitForBytes(const std::filesystem::path& p, std::uintmax_t bytes) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (FileSize(p) < bytes) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST(Mixer, APlayedClipReachesTheOutputAtItsVolumeAndPitch) {
    host::testing::World w;
    const auto file = std::filesystem::path(w.DataDir()) / "mix.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);
    std::string error;
    ASSERT_TRUE(AudioDevice::OpenMixer(&error, 44100, 1024)) << error;
    EXPECT_STREQ(AudioDevice::BackendName(), "SDL2_mixer");

    Synth s(0.5f);
    s.Tone(0, 0.5f, 440, 1.0f, Synth::Wave::Sine, {0.001f, 0, 1.0f, 0.0f});
    auto clip = s.ToClip("A440");
    AudioSource& src = w.Create().AddComponent<AudioSource>();
    src.SetVolume(0.5f);
    ASSERT_TRUE(WaitForBytes(file, 44100)); // the device is running
    // Bytes already written are the silence from before the request, so the analysis skips them.
    const std::uintmax_t startedAt = FileSize(file);
    src.PlayOneShot(clip);
    // 44100 frames a second, two channels, two bytes a sample: 176400 bytes.
    const std::uintmax_t bytesPerSecond = 44100 * 4;
    ASSERT_TRUE(WaitForBytes(file, startedAt + bytesPerSecond)); // the whole clip and more
    // Leave the disk device before reading, so the measured file is no longer the target of a
    // running mixer.
    AudioDevice::UseNull();
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_DISKAUDIODELAY");

    std::ifstream in(file, std::ios::binary);
    std::vector<int16_t> pcm((FileSize(file)) / 2);
    in.read(reinterpret_cast<char*>(pcm.data()), static_cast<std::streamsize>(pcm.size() * 2));
    // Left channel, from the moment of the play request on.
    std::vector<float> left;
    // Round down to a whole four-byte frame, then turn frames into sample indexes. Byte 4098 is in
    // frame 1024, whose left sample is at index 2048.
    for (size_t i = (startedAt / 4) * 2; i + 1 < pcm.size(); i += 2)
        left.push_back(pcm[i] / 32768.0f);
    size_t first = 0;
    while (first < left.size() && std::fabs(left[first]) < 0.01f)
        ++first;
    ASSERT_LT(first, left.size()) << "nothing but silence reached the output";
    // 22050 samples are 0.5 s, which also covers the left[i + 1] read at the end of the 0.4 s loop
    // below.
    ASSERT_GT(left.size(), first + 22050);

    // Over the first 0.4 s of the sound: the peak follows the source volume and the zero
    // crossings give the pitch.
    float peak = 0;
    int crossings = 0;
    for (size_t i = first; i < first + 17640; ++i) {
        peak = std::max(peak, std::fabs(left[i]));
        if ((left[i] < 0) != (left[i + 1] < 0)) ++crossings;
    }
    // A full-scale tone times the source volume of 0.5.
    EXPECT_NEAR(peak, 0.5f, 0.05f);
    // A sine crosses zero twice a cycle: 352 crossings in 0.4 s are 176 cycles, or 440 Hz.
    EXPECT_NEAR(crossings / 2.0 / 0.4, 440.0, 10.0);
    float tail = 0;
    // Listens from 0.6 s to 0.8 s after the onset, past the end of the 0.5 s tone.
    for (size_t i = first + 26460; i < std::min(left.size(), first + 35280); ++i)
        tail = std::max(tail, std::fabs(left[i]));
    EXPECT_LT(tail, 0.01f) << "the one-shot ends with its clip";
}

TEST(Mixer, AOneShotAskedForWhilePausedSoundsOnceTheSourceGoesOn) {
    host::testing::World w;
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", (std::filesystem::path(w.DataDir()) / "mix.raw").c_str(), 1);
    std::string error;
    ASSERT_TRUE(AudioDevice::OpenMixer(&error)) << error;
    Synth s(2.0f);
    s.Tone(0, 2.0f, 440, 0.5f, Synth::Wave::Sine, {});
    auto clip = s.ToClip("Held");
    // Both ways of resuming must release the held one-shot. Stop at the end of a pass brings the
    // voice count back to zero for the next.
    for (bool viaPlay : {false, true}) {
        SCOPED_TRACE(viaPlay ? "Play" : "UnPause");
        AudioSource& src = w.Create().AddComponent<AudioSource>();
        src.Pause();
        src.PlayOneShot(clip);
        EXPECT_EQ(AudioDevice::ActiveVoices(), 0);
        if (viaPlay)
            src.Play();
        else
            src.UnPause();
        EXPECT_EQ(src.ActiveOneShots().size(), 1u);
        EXPECT_EQ(AudioDevice::ActiveVoices(), 1);
        src.Stop();
    }
    AudioDevice::UseNull();
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
}

TEST(Mixer, AMachineWithoutAnAudioDeviceKeepsTheNullDevice) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    std::string error;
    EXPECT_FALSE(AudioDevice::OpenMixer(&error));
    EXPECT_FALSE(error.empty());
    EXPECT_STREQ(AudioDevice::BackendName(), "null");
    unsetenv("SDL_AUDIODRIVER");
}

} // namespace
