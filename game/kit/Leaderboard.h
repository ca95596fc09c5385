#pragma once
// The rank leaderboard shown after a won level. Show returns at once; the board then runs on its
// own in real time (it goes on while the game is frozen): the rows are filled, the player climbs,
// the new rank is stored in the preferences. With skipping allowed the continue control shows
// after delaySkipBtn seconds (or at the first Next), and the board stays up until it is used;
// otherwise the board closes itself after the climb. Either way the completion callback runs
// exactly once, from Stop.

#include "host/core/Component.h"
#include "host/core/Fresh.h"
#include "host/core/Object.h"
#include "host/core/Routine.h"
#include "kit/LeaderboardData.h"

#include <functional>
#include <memory>
#include <string>

namespace host {
class Canvas;
}

namespace Quokka::Meta {

class LeaderboardAudio;
class LeaderboardHaptic;
class LeaderboardLayout;

class Leaderboard : public host::Component {
public:
    // Set in the scene.
    LeaderboardConfigData _config;
    host::Ref<host::Canvas> _canvas;            // the board
    host::Ref<host::Canvas> _interactionCanvas; // the continue control
    host::Ref<LeaderboardLayout> _layout;

    // The first leaderboard created.
    static Leaderboard* First();

    void SetPlayerInfo(const std::string& playerName, std::shared_ptr<host::Sprite> playerFlag);
    void Show(int previousScore, int newScore, std::function<void()> onComplete);
    void Show(int previousScore, int newScore, const std::string& playerName,
              std::shared_ptr<host::Sprite> playerFlag, std::function<void()> onComplete);
    // The continue control: shows itself at once when pressed early, else ends the board.
    void Next();
    void Stop();
    // Hides what runs and starts over with the same completion callback.
    void Restart(int previousScore, int newScore);

    int GetNextRank(int previousScore, int newScore) const;
    int GetNextRankFromStep(int previousScore, int newScore, int rankStep) const;
    int GetRankEarned(int newScore) const;

    bool IsVisible() const;
    bool IsInteractionCanvasVisible() const;
    bool IsShowing() const { return _run->showing; }
    // The rank is still climbing on the board.
    bool IsClimbing() const;
    // Where the continue control sits; null when the board has none.
    const host::Canvas* InteractionCanvas() const;
    int RankVibrationThreshold() const { return _run->rankVibrationThreshold; }

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void EnableInteraction();
    void ListenToLayout(bool listen);
    void OnRankProgression(int step);
    void OnRankUpdated();
    static host::Routine ShowRoutine(host::Ref<Leaderboard> self, uint64_t showId, int previousScore,
                                     int newScore);
    static host::Routine DelayInteraction(host::Ref<Leaderboard> self, float seconds);

    struct Run {
        host::Ref<LeaderboardAudio> audio;
        host::Ref<LeaderboardHaptic> haptic;
        host::CancellationTokenSource showCancel;
        host::CancellationTokenSource interactionCanvasCancel;
        std::function<void()> leaderboardEnded;
        int rankVibrationThreshold = 0;
        uint64_t showId = 0;
        bool showing = false;
        int previousRank = 0;
    };
    host::Fresh<Run> _run;
};

} // namespace Quokka::Meta
