#pragma once
// The player's progress: level, banked coins, leaderboard score, income factor and the bought
// characters. Read once per run from the save file; written whole on request, on pause and on quit.

#include "base/PersistentSingleton.h"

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

    // Only the first call of a run reads the file.
    virtual void LoadData();
    // For designers and tests: the run's first load puts this level in place of the saved one, so
    // the first start screen opens at it (and the next save keeps it). Empty: the saved level.
    static void SetStartLevel(std::optional<int> level) { _startLevel = level; }
    virtual void SaveData();

    void ResetCoins(bool save = false);
    void AddCoins(int amount, bool save = false);
    // No lower bound: the caller checks that enough coins are banked.
    void RemoveCoins(int amount, bool save = false);
    void IncreaseIncome(); // +0.1, then always saves
    void UnlockPlayer(std::string_view player, bool save = false);
    bool CheckPlayer(std::string_view player) const; // exact, case-sensitive
    bool IsLoaded() const { return _loaded; }

protected:
    void OnCreate() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    bool _loaded = false;
    static inline std::optional<int> _startLevel;
};

} // namespace QVEngine::Scripts::Managers
