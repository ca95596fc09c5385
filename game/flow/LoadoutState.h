#pragma once
// The start screen ("Loadout"). Entering it resets the one scene for the next attempt: the runners
// are closed and put back at shuffled start positions, the arena's own parts reset (coins, punch
// pads), the per-shot time is set from the level, the obstacles of the level are chosen, the glass
// and laser are reset, and the runners come back (the bots one by one, named and flagged). A tap runs the
// 3-2-1 countdown and switches to "GameInProgress" 1.5 s later.

#include "flow/GameManager.h"
#include "host/core/Math.h"
#include "host/core/Object.h"
#include "host/core/Random.h"
#include "host/core/Routine.h"
#include "kit/FlagPool.h"
#include "kit/PseudoPool.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace host {
class Button;
class Image;
class Text;
} // namespace host
class Player;
class ShotClock;

class LoadoutState : public QVEngine::Scripts::Managers::GameManager::GameState {
public:
    // The 3-2-1 after the tap is running (in game time, so a pause holds it).
    bool IsCountingDown() const;
    static constexpr float CountdownStep = 0.5f;                 // s of game time a number shows
    static constexpr float MinBotWait = 0.5f, MaxBotWait = 2.5f; // s before a bot comes back
    static constexpr float OverlayAlpha = 0.33f;                 // _mainCanvasImage on this screen
    static constexpr float SwitchOn = 1.0f, SwitchOff = 0.5f;    // a switch's alpha is its state

    // Set in the scene.
    host::Ref<host::Text> LevelText;
    host::Ref<host::Image> _mainCanvasImage;
    host::Ref<host::GameObject> StartZone;
    host::Ref<host::GameObject> LevelZone;
    host::Ref<host::Text> StartText;
    host::Ref<host::Button> StartButton;
    std::string PlayText = "Tap to Start";
    std::shared_ptr<const Quokka::Pattern::Random::PseudoPool> _namePool;
    std::shared_ptr<const Quokka::Pattern::Random::FlagPool> _flagPool;
    host::Ref<host::GameObject> _countdownObject;
    host::Ref<host::Text> _countdownText;
    // One a runner; reshuffled at every entry. Empty: taken from the runners at the first entry.
    std::vector<host::Vector3> _startPositions;
    host::Ref<ShotClock> _shotClock;
    host::Ref<host::Image> SoundButton;
    host::Ref<host::Image> HapticButton;
    // The switches' words, which say their state ("SOUND ON", "SOUND OFF"); the alpha stays the
    // state the toggles read.
    host::Ref<host::Text> SoundLabel;
    host::Ref<host::Text> HapticLabel;
    host::Ref<host::Text> CoinsText;        // the banked coins
    host::Ref<host::GameObject> ShopButton; // shown with the switches
    host::Ref<host::GameObject> LaneButton; // likewise: no scene switch once the countdown runs
    // A line or two about the save file when it could not be written or read; hidden otherwise.
    host::Ref<host::GameObject> NoticeZone;
    host::Ref<host::Text> NoticeText;

    void Enter(GameState* from) override;
    void Exit(GameState* to) override;
    void Tick() override {}
    const std::string& GetName() const override {
        return QVEngine::Scripts::Variables::GameStateName::Loadout;
    }

    void OnUpdate() override;
    void StartGame();
    void ToggleSound();
    void ToggleHaptics();
    void LoadLevel();

    // Bots whose wait to come back has not run out yet.
    size_t PendingBots() const { return _pendingBots.size(); }

protected:
    void OnCreate() override;

private:
    int _coinsShown = -1;
    // The monster takes part from level 3 on and starts each attempt afresh.
    void ResetHunter();
    void PlaceRunners(host::Pcg32& random);
    void ChooseObstacles(host::Pcg32& random);
    // Each pane whole again 0.1 s from now.
    void RestoreGlass();
    void ResetLaser();
    void ShowNotice();
    void BringBack(Player& bot);
    host::Routine ActivatePlayers();
    // Brings every runner back: the player's at once, each bot named, flagged and after its wait
    // (or at once with `botsNow`).
    void ActivateAll(bool botsNow);
    host::Routine ActivateBot(host::Ref<Player> bot, float wait);
    host::Routine Countdown();

    std::vector<host::Ref<Player>> _pendingBots;
    bool _activationPending = false; // entered, and the end of that frame not reached yet
};
