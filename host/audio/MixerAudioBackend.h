#pragma once
// The SDL2_mixer output. Internal to host/audio.

#include "host/audio/AudioBackend.h"

#include <memory>
#include <string>

namespace host {

std::unique_ptr<AudioBackend> OpenMixerBackend(int frequency, int bufferFrames, std::string* error);

} // namespace host
