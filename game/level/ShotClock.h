#pragma once
// Paces an attempt at a level: switches on the first camera, counts down to each shot on the
// playing screen, takes the photo (sound, haptic, white flash), shows it in the album while the
// game stands still, and hands every shot to the level manager. It sits on the playing screen,
// so it runs exactly while the game is in progress.

#include "host/core/Component.h"
#include "host/core/Routine.h"
#include "host/navigation/NavMeshAgent.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"

#include <span>
#include <vector>

class LevelManager;
class PhotoAlbume;

class ShotClock : public host::Component {
public:
    static constexpr float FreezeDelay = 0.5f; // s of game time from a photo to the freeze
    static constexpr float FlashTime = 0.5f;   // s of game time
    static constexpr float WarningTime = 5.0f; // s left when the warning sound and ticks start

    // Set in the scene (and by the start screen).
    float _nextShootingTime = 15;               // s, the length of each countdown
    int _photoCount = 3;                        // shots per level; the counter text is written for three
    host::Ref<PhotoAlbume> _photoAlbume;        // the in-play album
    host::Ref<host::NavMeshAgent> _hunterAgent; // the monster's agent; optional
    host::Ref<host::Text> _timeText;            // whole seconds left
    host::Ref<host::Text> _photoCountText;      // "1/3", "2/3", "3/3"
    host::Ref<host::Image> _timerImage;         // filled with the share of time left
    host::Ref<host::Image> _flashImage;         // the white flash; hidden between shots
    // The album names the photo it shows ("PHOTO 1/3"); the counter, which names the shot to
    // come, is hidden while the album is up.
    host::Ref<host::Text> _albumCountText;

    // Seconds of each countdown; below 1 s is raised to 1 s (the freeze comes 0.5 s after a shot
    // and must come before the next one).
    void SetShootingTime(int time);
    // The album's close control: resumes the game and has the shot judged. Accepted only while a
    // photo waits in the frozen game; any other press is refused with a warning.
    void SetTime();

    int CurrentPhotoCount() const { return _currentPhotoCount; } // shots still to come
    float CurrentTime() const { return _currentTime; }           // s left in this countdown
    bool IsPhotoWaiting() const { return _photoWaiting; }        // frozen, album shown
    const PhotoAlbume* Album() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    void TakeShot();
    host::Routine Delay();
    void SetFlashImage();
    // The indexes in the runner list of the runners whose flags say in view, for the trace.
    std::span<const int> RunnersInView(const LevelManager& level);

    int _currentPhotoCount = 0;
    float _currentTime = 0;
    float _hunterAgentSpeed = 0; // remembered when the freeze stops the monster
    bool _soundPlaying = false;
    bool _photoWaiting = false;
    int _shownSecond = -1;    // what _timeText shows
    std::vector<int> _inView; // reused by every shot's trace
    host::RoutineHandle _delay;
};
