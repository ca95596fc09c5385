#pragma once
// The interface of the four screens under one canvas scaled from the 1080 x 1920 reference, one
// object a state: the start screen (level text, "Tap to Start", drag hint, sound and haptics
// switches, the character shop, the 3-2-1 countdown), the playing screen (the shot clock with its seconds,
// photo count, timer and flash, the runners' status row, the in-play album, the joystick and the pointer to
// the live camera, the level's coin counter), the lost screen (its text, the missed photo, restart) and the
// won screen (the level's photos, the coin tally, next level, save photos, the leaderboard). Only the look is
// the builder's: positions and sizes in canvas units.
//
// Runs while the scene is loading. Each state is given its own screen's fields here; the level
// services are given theirs (album, status row, pointer) by the scene builder from the result.

#include "host/core/Object.h"

#include <functional>
#include <memory>
#include <vector>

namespace host {
class Button;
class Camera;
class Canvas;
class GameObject;
class RectTransform;
class Scene;
class Text;
class Transform;
} // namespace host
namespace Quokka::Meta {
class Leaderboard;
}
namespace Quokka::Pattern::Random {
class FlagPool;
class PseudoPool;
} // namespace Quokka::Pattern::Random
namespace QVEngine::Scripts::Characters {
class Character;
}
class CharacterShop;
class DynamicJoystick;
class GameInProgressState;
class GameOverState;
class LoadoutState;
class PhotoAlbume;
class PlayerStatusImages;
class QuestPointer;
class ShotClock;
class WinState;

class PauseControl;

struct Screens {
    host::Ref<host::Canvas> canvas;
    host::Ref<LoadoutState> loadout;
    host::Ref<GameInProgressState> play;
    host::Ref<WinState> win;
    host::Ref<GameOverState> over;

    host::Ref<ShotClock> shotClock;       // under the playing screen: it runs while play is shown
    host::Ref<PhotoAlbume> playAlbum;     // the in-play album; the only button in it closes it
    host::Ref<host::Button> albumClose;   // bound to ShotClock::SetTime
    host::Ref<PhotoAlbume> resultsAlbum;  // LevelManager.PhotoAlbume: won photos, missed photo
    host::Ref<PlayerStatusImages> status; // one icon a runner; AddStatusIcon adds one
    host::Ref<QuestPointer> pointer;
    // The playing screen's elements along the top of the picture (the status icons, the coins, the
    // clock and the shot count): the follow camera keeps the in-level screen clear of them.
    std::vector<host::Ref<host::RectTransform>> playTopBar;
    host::Ref<DynamicJoystick> joystick;
    host::Ref<host::Button> startButton, soundButton, hapticsButton, restartButton, nextLevelButton;
    host::Ref<PauseControl> pause;
    host::Ref<host::Button> pauseButton, resumeButton;
    host::Ref<host::Button> laneButton; // to the lane scene, when it can be loaded

    host::Ref<host::Text> coinCounter;            // the level's coins during play
    host::Ref<host::RectTransform> coinTarget;    // ScoreManager.CoinPosition: the icons fly there
    host::Ref<host::GameObject> coinIconTemplate; // under the templates; ScoreManager's spawner copies it
    host::Ref<Quokka::Meta::Leaderboard> leaderboard;
    host::Ref<host::Button> boardContinue; // shown delaySkipBtn after the board comes up
    host::Ref<host::Button> savePhotosButton;

    host::Ref<CharacterShop> shop; // on the start screen; its Runner is the scene builder's to set
    host::Ref<host::Button> shopButton, shopClose;
};

class LaneCourse;
class LaneOverState;
class LaneRunState;
class LaneStartState;

// The lane scene's three screens under their own canvas.
struct LaneScreens {
    host::Ref<host::Canvas> canvas;
    host::Ref<LaneStartState> start;
    host::Ref<LaneRunState> run;
    host::Ref<LaneOverState> over;
    host::Ref<host::Button> startButton, arenaButton, restartButton, overArenaButton;
};

class ScreensBuilder {
public:
    struct Options {
        host::Camera* mainCamera = nullptr; // the pointer and the joystick read the screen through it
        float pointerBorderSize = 75;       // canvas units of the reference
        std::shared_ptr<const Quokka::Pattern::Random::PseudoPool> names;
        std::shared_ptr<const Quokka::Pattern::Random::FlagPool> flags;
        host::Transform* templates = nullptr; // the inactive root the copied templates live under
        std::function<void()> toLane;         // the start screen's LANE RUN, when the lane can be loaded
        // The shop's characters, one card each; no shop without them.
        std::vector<host::Ref<QVEngine::Scripts::Characters::Character>> characters;
    };

    // Makes the canvas ("Screens") and the screens under it, each inactive until its state is
    // entered. The status row starts empty: one icon is added a runner.
    static Screens Build(host::Scene& scene, const Options& options);

    // The lane's start screen ("Tap to Run", the banked coins, back to the arena), its run (the
    // run's coins, the distance) and its lost screen (the coins banked, restart).
    // `toArena`: what the screens' ARENA does.
    static LaneScreens BuildLane(host::Scene& scene, LaneCourse& course, std::function<void()> toArena);

    // One more runner icon at the end of the status row.
    static void AddStatusIcon(Screens& screens);
};
