/*
 * Checks that sound starts only for windowed runs. SDL's disk driver stands in for a sound card:
 * it writes to a file, so the file's existence shows whether a device was opened.
 */
#include "app/RunScope.h"
#include "host/audio/AudioDevice.h"
#include "host/testing/World.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

TEST(AudioStart, HeadlessRunsOpenNoDeviceAndWindowedRunsOpenTheMixer) {
    host::testing::World w;
    const auto file = std::filesystem::path(w.DataDir()) / "out.raw";
    // Both variables are set before audio starts, because SDL reads them when it chooses and opens
    // the device.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);

    app::StartAudio(/*windowed=*/false);
    EXPECT_FALSE(host::AudioDevice::IsMixerOpen());
    EXPECT_FALSE(std::filesystem::exists(file)) << "a headless run opened an audio device";

    app::StartAudio(/*windowed=*/true);
    EXPECT_TRUE(host::AudioDevice::IsMixerOpen());
    EXPECT_TRUE(std::filesystem::exists(file));
    app::StopAudio();
    EXPECT_FALSE(host::AudioDevice::IsMixerOpen());

    // No usable device: the game goes on, silent, and says why.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    app::StartAudio(/*windowed=*/true);
    EXPECT_FALSE(host::AudioDevice::IsMixerOpen());
    EXPECT_TRUE(w.Logs().Contains("No sound: "));
    // Stopping is also allowed after a failed start.
    app::StopAudio();
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
}

} // namespace
