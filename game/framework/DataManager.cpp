#include "framework/DataManager.h"

#include <utility>

#include "framework/GameData.h"
#include "framework/SaveLoadManager.h"
#include "kit/GameTrace.h"

#include <algorithm>
#include <cstdint>

namespace QVEngine::Scripts::Managers {

namespace {
using Helpers::SaveLoadManager;

// Coin sums wrap like the platform's 32-bit integers instead of being undefined.
int Wrap(int64_t v) {
    return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}
} // namespace

void DataManager::OnCreate() {
    PersistentSingleton::OnCreate();
    if (GetGameObject().IsMarkedForDestroy()) return; // a duplicate: the first instance keeps the data
    if (_getSavedDataOnAwake) LoadData();
}

namespace {
// A duplicate removed at the end of its first frame never loaded: its values would overwrite the save.
bool IsGoing(const DataManager& d) {
    return d.IsMarkedForDestroy() || d.GetGameObject().IsMarkedForDestroy();
}
} // namespace

void DataManager::OnApplicationPause(bool paused) {
    if (paused && !IsGoing(*this)) SaveData();
}

void DataManager::OnApplicationQuit() {
    if (!IsGoing(*this)) SaveData();
}

void DataManager::LoadData() {
    if (_loaded) return;
    if (std::optional<GameData> record =
            SaveLoadManager::Load<GameData>(_fileName, SaveLoadManager::DefaultFolderName)) {
        Coins = record->Coins;
        Level = record->Level;
        HighScore = record->HighScore;
        Income = record->Income > 0 ? record->Income : 1.0f;
        UnlockedPlayers = std::move(record->UnlockedPlayers);
    } else {
        Income = 1.0f;
        UnlockedPlayers.clear();
    }
    if (*_startLevel) Level = *std::exchange(*_startLevel, std::nullopt);
    if (Level == 0) Level = 1;
    _loaded = true;
}

void DataManager::SaveData() {
    GameData record;
    record.Coins = Coins;
    record.Level = Level;
    record.HighScore = HighScore;
    record.UnlockedPlayers = UnlockedPlayers;
    record.Income = Income;
    if (!SaveLoadManager::Save(record, _fileName, SaveLoadManager::DefaultFolderName)) return;
    GameTrace::Save(Level, Coins, HighScore);
}

void DataManager::ResetCoins(bool save) {
    Coins = _initialCoins;
    if (save) SaveData();
}

void DataManager::AddCoins(int amount, bool save) {
    Coins = Wrap(int64_t(Coins) + amount);
    if (save) SaveData();
}

void DataManager::RemoveCoins(int amount, bool save) {
    Coins = Wrap(int64_t(Coins) - amount);
    if (save) SaveData();
}

void DataManager::IncreaseIncome() {
    Income += 0.1f;
    SaveData();
}

void DataManager::UnlockPlayer(std::string_view player, bool save) {
    if (!CheckPlayer(player)) UnlockedPlayers.emplace_back(player);
    if (save) SaveData();
}

bool DataManager::CheckPlayer(std::string_view player) const {
    return std::find(UnlockedPlayers.begin(), UnlockedPlayers.end(), player) != UnlockedPlayers.end();
}

} // namespace QVEngine::Scripts::Managers
