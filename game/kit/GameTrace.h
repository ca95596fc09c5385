#pragma once
// The game's events in the run's trace, one function each, so that an event's name and fields are
// written in one place (README.md's trace table lists them; a field is never renamed). Each does
// nothing while no trace listens; a caller whose arguments cost something to gather asks
// Enabled() first. The host writes its own events (log, analytics, sound, haptic) where they happen.

#include <optional>
#include <span>
#include <string_view>

class GameTrace {
public:
    static bool Enabled();

    // A scene loaded: "arena" or "lane".
    static void Scene(std::string_view name);
    // A change of screen; `from` null at the first.
    static void State(std::optional<std::string_view> from, std::string_view to);
    // The progress written to the save file. `ok` is given by a save that reports its outcome:
    // `reason` says why when it is false.
    static void Save(int level, int coins, int highScore, std::optional<bool> ok = std::nullopt,
                     std::string_view reason = {});
    // The start screen telling the player of the save file (it could not be written or read).
    static void Notice(std::string_view text);
    static void Music(std::string_view action);
    // The level camera switched on.
    static void Camera(int index);
    // A shot taken: shots still to come, and the indexes in the runner list of the runners in view.
    static void Shot(int remaining, bool playerInView, std::span<const int> inView);
    // The runners whose flags were judged in view at the album's close.
    static void Judge(std::span<const int> inView);
    // Photos taken in this attempt.
    static void Photo(int count);
    // `runner`: its index in the runner list (0 the player's); `cause`: shot, laser, water, hunter, gap.
    static void Death(int runner, std::string_view name, std::string_view cause);
    // Where the player's runner stands on the floor, to the centimetre.
    static void Player(float x, float z);
    // A won level's coins added to the saved coins.
    static void Coins(int level, int banked);
    // A lane run's coins added to the saved coins, and the saved coins now.
    static void LaneCoins(int banked, int total);
    static void Leaderboard(int previousRank, int newRank);
    // The game paused (true) or resumed by the player's tap (false).
    static void Pause(bool paused);
    // A browser run's `levels` reached: the page stops after it.
    static void End();
};
