#pragma once
// The game's sounds, synthesised in code (no recorded assets). Built once per process, off the
// calling thread: Prepare() starts the work early and Get() waits for it, so no clip is ever handed
// out half made. Every recipe is a pure function of its constants, so the clips are the same bit for
// bit whichever thread makes them.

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

    // Starts building the clips on other threads and returns at once; calling it again does nothing.
    static void Prepare();
    // The clips, waiting for them if Prepare() has not finished (or starting them if it never ran).
    static const GeneratedSounds& Get();
    // Every recipe, the music on a thread of its own beside the rest; what Prepare() runs.
    static GeneratedSounds MakeAll();

    // The recipes, one clip each.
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
