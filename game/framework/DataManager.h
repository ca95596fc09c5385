#pragma once
// The player's progress: level, banked coins, leaderboard score, income factor and the bought
// characters. Read once per run from the save file; written whole on request, on pause and on quit.

#include "base/PersistentSingleton.h"
#include "host/core/RunLocal.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace QVEngine::Scripts::Managers {

class DataManager : public QVEngine::Scripts::Tools::PersistentSingleton<DataManager> {
public:
    // Set on the component in the scene.
    bool _getSavedDataOnAwake = true;
    std::string _fileName = "QV.dat";
    int _initialCoins = 0; // what ResetCoins restores

    // Read and written directly by the rest of the game.
    int Coins = 0;
    int Level = 1; // counted from 1
    int HighScore = 0;
    float Income = 1.0f;                      // never 0 or below after a load
    std::vector<std::string> UnlockedPlayers; // each name at most once

    // The level being played, counted from 1: the saved level, where a value below 1 counts as 1;
    // 1 while there is no save service. Every reader of the level number asks here.
    static int CurrentLevel();

    // Only the first call of a run reads the file.
    virtual void LoadData();
    // For designers and tests: the run's first load puts this level in place of the saved one, so
    // the first start screen opens at it (and the next save keeps it). Empty: the saved level.
    static void SetStartLevel(std::optional<int> level) { *_startLevel = level; }
    virtual void SaveData();

    void ResetCoins(bool save = false);
    void AddCoins(int amount, bool save = false);
    // No lower bound: the caller checks that enough coins are banked.
    void RemoveCoins(int amount, bool save = false);
    void IncreaseIncome(); // +0.1, then always saves
    void UnlockPlayer(std::string_view player, bool save = false);
    bool CheckPlayer(std::string_view player) const; // exact, case-sensitive
    bool IsLoaded() const { return _loaded; }

    // What the start screen tells the player of the save file, empty when all is well: the last
    // save failed (until one works), or the run's load found the file damaged or unreadable (until
    // the player starts a level).
    const std::string& Notice() const { return _saveNotice.empty() ? _loadNotice : _saveNotice; }
    void LoadNoticeSeen() { _loadNotice.clear(); }

    // Stored incomes above this are no factor any play reaches: the file is damaged or edited.
    static constexpr float MaxIncome = 1000.0f;

protected:
    void OnCreate() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    bool _loaded = false;
    std::string _loadNotice, _saveNotice;
    static inline const host::RunLocal<DataManager, std::optional<int>>
        _startLevel; // for the run's first load
};

} // namespace QVEngine::Scripts::Managers
