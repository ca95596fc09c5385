#pragma once
// The game's sounds, synthesised in code (no recorded assets). The clips are made once per process
// and know their lengths at once; their samples are made when a device first plays them, or ahead
// on other threads once Prepare() is called (a run with a device calls it at start; a headless one
// never makes a sample). Every recipe is a pure function of its constants, so the clips are the
// same bit for bit whichever thread makes them.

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

    // Starts making every clip's samples on other threads and returns at once; calling it again
    // does nothing.
    static void Prepare();
    // The clips, their samples made or not.
    static const GeneratedSounds& Get();
    // Every clip, its samples to be made by its recipe when first asked for.
    static GeneratedSounds MakeAll();

    // The recipes, one clip each, made at once.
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
