#pragma once
// One configured sound effect. Records are shared: the sound manager's plays of one record count
// against each other (SimultaneousPlayCount) however many lists hold it.

#include <memory>

namespace host {
class AudioClip;
}

namespace QVEngine::Scripts::Managers {

class Sound {
public:
    Sound() = default;
    explicit Sound(std::shared_ptr<host::AudioClip> clip) : Clip(std::move(clip)) {}

    std::shared_ptr<host::AudioClip> Clip;
    int SimultaneousPlayCount = 0; // plays of this record running now
};

using SoundPtr = std::shared_ptr<Sound>;

} // namespace QVEngine::Scripts::Managers
