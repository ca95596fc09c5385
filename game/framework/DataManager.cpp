/*
 * Keeps the player's progress in memory and copies it whole to and from a save record. Creation
 * loads it unless the component is a duplicate or loading is switched off. Changes stay in memory
 * until a caller asks for a save or the game pauses or quits. Loading and saving also leave the
 * notices shown to the player.
 */
#include "framework/DataManager.h"

#include <utility>

#include "framework/GameData.h"
#include "framework/SaveLoadManager.h"
#include "host/core/Log.h"
#include "kit/GameTrace.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>

namespace QVEngine::Scripts::Managers {

namespace {
using Helpers::SaveLoadManager;

// Coin sums wrap like the platform's 32-bit integers instead of being undefined.
int Wrap(int64_t v) {
    // Going through unsigned keeps the low 32 bits: 2147483647 plus 1 comes out as -2147483648.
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
    // Either mark is enough, as the component can be removed alone or along with its object.
    return d.IsMarkedForDestroy() || d.GetGameObject().IsMarkedForDestroy();
}
} // namespace

void DataManager::OnApplicationPause(bool paused) {
    if (paused && !IsGoing(*this)) SaveData();
}

void DataManager::OnApplicationQuit() {
    if (!IsGoing(*this)) SaveData();
}

namespace {
// The system's words start a sentence ("No space left on device"); the notice puts them inside one.
std::string InSentence(std::string words) {
    // The second letter must be lower case, so "No space" becomes "no space" while "I/O error"
    // keeps its capital. The casts are needed because these functions are undefined for negative
    // char values.
    if (words.size() > 1 && std::isupper(static_cast<unsigned char>(words[0])) &&
        std::islower(static_cast<unsigned char>(words[1])))
        words[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(words[0])));
    return words;
}
} // namespace

// Without a record, Coins, Level and HighScore keep the values they had, while the income and the
// bought characters are reset.
void DataManager::LoadData() {
    if (_loaded) return;
    SaveLoadManager::LoadNote note;
    if (std::optional<GameData> record =
            SaveLoadManager::Load<GameData>(_fileName, SaveLoadManager::DefaultFolderName, &note)) {
        Coins = record->Coins;
        Level = record->Level;
        HighScore = record->HighScore;
        // Not a number, infinite or beyond any play: every level would bank the integer limit.
        if (!std::isfinite(record->Income) || record->Income > MaxIncome) {
            host::Log::Warning("The saved income " + std::to_string(record->Income) + " counts as 1.0.");
            Income = 1.0f;
        } else {
            // An income of 0 or below would make every gain vanish or turn negative, so it counts
            // as 1.
            Income = record->Income > 0 ? record->Income : 1.0f;
        }
        UnlockedPlayers = std::move(record->UnlockedPlayers);
    } else {
        Income = 1.0f;
        UnlockedPlayers.clear();
    }
    switch (note.kind) {
    case SaveLoadManager::LoadNote::Kind::SetAside:
        _loadNotice =
            "Your save was damaged. It is kept as " + _fileName + ".bad and the game starts afresh.";
        break;
    case SaveLoadManager::LoadNote::Kind::LeftAsItIs:
        _loadNotice =
            "Your save could not be read. It is left as it is, and nothing is saved over it this run.";
        break;
    case SaveLoadManager::LoadNote::Kind::None:
    case SaveLoadManager::LoadNote::Kind::ExtraBytes: // loaded whole: the log says enough
        break;
    }
    // The exchange empties the override as it is read, so it serves one load only.
    if (*_startLevel) Level = *std::exchange(*_startLevel, std::nullopt);
    // Only 0 is replaced; a negative level stays in the field and CurrentLevel reports it as 1.
    if (Level == 0) Level = 1;
    // Set even when no record was found, so a later call cannot overwrite progress made since.
    _loaded = true;
}

int DataManager::CurrentLevel() {
    const DataManager* data = Instance();
    return data ? std::max(1, data->Level) : 1;
}

// A save that works clears the notice of an earlier failure; the load notice is not touched here.
void DataManager::SaveData() {
    GameData record;
    record.Coins = Coins;
    record.Level = Level;
    record.HighScore = HighScore;
    record.UnlockedPlayers = UnlockedPlayers;
    record.Income = Income;
    std::string reason;
    const bool ok = SaveLoadManager::Save(record, _fileName, SaveLoadManager::DefaultFolderName, &reason);
    _saveNotice = ok ? std::string()
                     : "Your progress could not be saved: " + InSentence(reason) +
                           ". The game tries again at the next save.";
    GameTrace::Save(Level, Coins, HighScore, ok, reason);
}

void DataManager::ResetCoins(bool save) {
    Coins = _initialCoins;
    if (save) SaveData();
}

void DataManager::AddCoins(int amount, bool save) {
    // Widened to 64 bits before adding, so the sum itself cannot overflow.
    Coins = Wrap(int64_t(Coins) + amount);
    if (save) SaveData();
}

void DataManager::RemoveCoins(int amount, bool save) {
    // The balance can go negative: 10 less 30 gives -20. Character::Unlock compares the price
    // first, then leaves the write to UnlockPlayer so that both changes reach the file together.
    Coins = Wrap(int64_t(Coins) - amount);
    if (save) SaveData();
}

void DataManager::IncreaseIncome() {
    Income += 0.1f;
    SaveData();
}

// An owned name is not added twice, but a requested save still happens.
void DataManager::UnlockPlayer(std::string_view player, bool save) {
    if (!CheckPlayer(player)) UnlockedPlayers.emplace_back(player);
    if (save) SaveData();
}

bool DataManager::CheckPlayer(std::string_view player) const {
    return std::find(UnlockedPlayers.begin(), UnlockedPlayers.end(), player) != UnlockedPlayers.end();
}

} // namespace QVEngine::Scripts::Managers
