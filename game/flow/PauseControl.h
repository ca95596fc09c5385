#pragma once
// The game's pause: the playing screen's pause control, and the window losing its focus or being
// minimised (in a browser, the page hidden) while a level runs or its 3-2-1 counts down. Time
// stands still and the sounds that were playing hold; a tap on the resume overlay gives back what
// was before: the time scale (0 while the album is up) and exactly the sounds that played (music
// the game had paused stays paused). Pauses come from recorded inputs, so replays repeat them.

#include "host/core/Component.h"
#include "host/core/Object.h"

#include <vector>

namespace host {
class AudioSource;
class Button;
class GameObject;
} // namespace host
class ShotClock;

class PauseControl : public host::Component {
public:
    // Set in the scene.
    host::Ref<host::Button> PauseButton; // on the playing screen; hidden under the album
    host::Ref<host::GameObject> Overlay; // covers every screen while paused; a tap resumes
    host::Ref<ShotClock> Clock;          // its album hides the pause control

    void Pause();
    void Resume();
    bool IsPaused() const { return _paused; }
    // A level is in play or counting down to it: there is something to hold.
    static bool CanPause();

    void OnApplicationPause(bool paused) override;
    void OnLateUpdate() override;

private:
    bool _paused = false;
    float _timeScale = 1;
    std::vector<host::Ref<host::AudioSource>> _held;
};
