#pragma once
// The won-level screen, the state named "Win". On entering: the win sound, the level's three
// photos newest first, "LEVEL N\nCOMPLETED!", the monster stilled, and the coin tally, after which
// the next-level button shows. The button brings up the leaderboard (score s to s + 3); when the
// board ends, NextLevel writes the won level's progress in one save (leaderboard score + 3, the
// next level, the banked coins) and returns to the start screen. Until then nothing of the win is
// in the save data, so a pause or quit save in between writes the level as it was.

#include "flow/GameManager.h"
#include "host/core/Fresh.h"
#include "host/core/Object.h"
#include "host/core/Routine.h"
#include "host/render/Texture.h"

#include <memory>
#include <string>

namespace host {
class Button;
class GameObject;
class NavMeshAgent;
class Text;
} // namespace host

namespace Quokka::Meta {
class Leaderboard;
}

class WinState : public QVEngine::Scripts::Managers::GameManager::GameState {
public:
    // Set in the scene.
    host::Ref<host::Button> NextLevelButton;
    host::Ref<host::Button> GoLoadoutButton; // no operation here uses it
    host::Ref<host::Text> LevelComplate;
    host::Ref<host::Text> CoinText;
    host::Ref<host::Text> MultiplyText;
    host::Ref<host::GameObject> _photoAlbume;
    host::Ref<Quokka::Meta::Leaderboard> _leaderboard;
    std::shared_ptr<host::Sprite> _defaultFlag;
    host::Ref<host::Button> SavePhotosButton;
    host::Ref<host::Text> SavedText; // what the last press of SavePhotosButton did; hidden before it
    // The monster's agent, stilled on this screen (the scene gives the one the level manager's
    // monster uses).
    host::Ref<host::NavMeshAgent> _hunterAgent;

    void Enter(GameState* from) override;
    void Exit(GameState* to) override;
    void Tick() override {}
    const std::string& GetName() const override { return QVEngine::Scripts::Variables::GameStateName::Win; }

    const Quokka::Meta::Leaderboard* Board() const;

    // The next-level button's action.
    void ShowLeaderboard();
    // When the leaderboard ends.
    void NextLevel();
    // The save-photos button's action: the level's photos as PNG files in photos/ of the data folder.
    // Returns the files written.
    int SavePhotos();

    // The tally: the level's coins, the multiplier, the count-up; then the next-level button.
    static host::Routine FinishCoinCalculated(host::Ref<WinState> self);
    // Counts CoinText up to lastValue, about 60 frames for a large difference, one a frame for a small.
    static host::Routine IncrementNumber(host::Ref<WinState> self, int lastValue);
    void ResetWinStateVeriables();

    bool IsTallyDone() const { return _run->tallyDone; }

private:
    void ShowTitleAndTally(bool shown);
    int WritePhotos();
    struct Run {
        bool boardShown = false;
        bool tallyDone = false;
        bool leveled = false;
    };
    host::Fresh<Run> _run;
};
