#pragma once
// The game's sounds, synthesised in code (no recorded assets). Built once per process on first
// use; every clip is deterministic.

#include <array>
#include <memory>

namespace host {
class AudioClip;
}

class GeneratedSounds {
public:
    using Clip = std::shared_ptr<host::AudioClip>;

    Clip music; // a 16-bar loop, about 34 s before it repeats
    Clip coin, gameOver, win, countdown, teleport, death, camera, warning;
    std::array<Clip, 3> glass;
    std::array<Clip, 4> footsteps;
    std::array<Clip, 3> hits;

    static const GeneratedSounds& Get();

    // The recipes, one clip each; Get() calls these once.
    static Clip MakeMusic();
    static Clip MakeCoin();
    static Clip MakeGameOver();
    static Clip MakeWin();
    static Clip MakeCountdown();
    static Clip MakeTeleport();
    static Clip MakeDeath();
    static Clip MakeGlass(int variant);
    static Clip MakeCamera();
    static Clip MakeWarning();
    static Clip MakeFootstep(int variant);
    static Clip MakeHit(int variant);
};
