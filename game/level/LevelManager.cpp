#include "level/LevelManager.h"

#include "base/LevelPart.h"
#include "characters/Player.h"
#include "flow/GameManager.h"
#include "framework/DataManager.h"
#include "framework/PoolableObject.h"
#include "framework/SoundManager.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/navigation/NavMeshAgent.h"
#include "host/physics/MeshCollider.h"
#include "host/render/RenderTexture.h"
#include "level/PhotoAlbume.h"
#include "level/PlayerStatusImages.h"
#include "level/ScoreManager.h"

#include <algorithm>
#include <limits>

using QVEngine::Scripts::Managers::DataManager;
using QVEngine::Scripts::Managers::GameManager;
using QVEngine::Scripts::Managers::SoundManager;
using QVEngine::Scripts::Variables::GameStateName;

namespace {
void RemoveAll(std::string& s, std::string_view what) {
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at))
        s.erase(at, what.size());
}

void CleanPoolKey(std::string& key) {
    RemoveAll(key, "(Clone)");
    RemoveAll(key, " ");
    RemoveAll(key, "(1)");
}

void Switch(const std::string& state) {
    if (GameManager* gm = GameManager::Instance()) gm->SwitchState(state);
}
} // namespace

void LevelManager::OnCreate() {
    PersistentSingleton::OnCreate();
    if (IsMarkedForDestroy()) return;
    SceneLoaded();
}

void LevelManager::ForgetScene() {
    QuestPointer = nullptr;
    Player = nullptr;
    Players.clear();
    PlayerStatus = nullptr;
    PhotoAlbume = nullptr;
    ActiveFovMeshCollider = nullptr;
    Particals.clear();
    Obstacles.clear();
    Glasses.clear();
    Laser = nullptr;
    HunterAnimationController = nullptr;
    HunterStartPosition.clear();
    _parts.clear();
    _pools.clear();
    _hasLevelData = false;
}

void LevelManager::SceneLoaded() {
    PhotoTextures.clear();
    if (DataManager* data = DataManager::Instance()) {
        data->LoadData();
        _currentLevel = DataManager::CurrentLevel();
    }
    CheckRunnerOrder();
    // The effect pools exist before the first death, with an effect for every runner: a shot that
    // catches them all copies nothing in play.
    for (const auto& templ : Particals)
        if (host::GameObject* go = templ.Get())
            GetOrAddPool(*go)->Reserve(std::max(InitialObjectCount, static_cast<int>(Players.size())));
}

void LevelManager::CheckRunnerOrder() {
    if (Players.empty()) return;
    auto isTheRunner = [this](const host::Ref<::Player>& r) {
        const ::Player* p = r.Get();
        return p && (Player ? p == Player.Get() : p->IsPlayer);
    };
    if (isTheRunner(Players.front())) return;
    auto found = std::find_if(Players.begin(), Players.end(), isTheRunner);
    if (found == Players.end()) {
        host::Log::Error("LevelManager: Players[0] must be the player's runner, and it is not in the list.");
        return;
    }
    // The shot checks start the bots at index 1; put the player's runner where they expect it.
    host::Log::Error("LevelManager: Players[0] must be the player's runner; moved it there from index " +
                     std::to_string(found - Players.begin()) + ".");
    std::rotate(Players.begin(), found, found + 1);
}

std::string LevelManager::PoolKey(std::string name) {
    CleanPoolKey(name);
    return name;
}

std::shared_ptr<LevelManager::ObjectPool>
LevelManager::GetOrAddPool(host::GameObject& gameObject, std::optional<std::string_view> poolName) {
    std::string_view name;
    if (poolName) {
        name = *poolName;
    } else {
        auto* poolable = gameObject.GetComponent<QVEngine::Scripts::Pooling::PoolableObject>();
        name = poolable && !poolable->PoolName.empty() ? std::string_view(poolable->PoolName)
                                                       : std::string_view(gameObject.Name());
    }
    if (_poolKey.capacity() < 64) _poolKey.reserve(64);
    _poolKey.assign(name);
    CleanPoolKey(_poolKey);
    auto it = _pools.find(_poolKey);
    if (it == _pools.end())
        it = _pools.emplace(_poolKey, std::make_shared<ObjectPool>(gameObject, InitialObjectCount)).first;
    return it->second;
}

void LevelManager::Reset() {
    // The saved level is the truth: the start screen (or a designer's start level) may have set it
    // since this service was made, and NextLevel raises from it.
    if (DataManager::Instance()) _currentLevel = DataManager::CurrentLevel();
    auto entry = std::find_if(Levels.begin(), Levels.end(),
                              [this](const LevelData& d) { return d.Level == _currentLevel; });
    _hasLevelData = entry != Levels.end();
    _currentLevelData = _hasLevelData ? *entry : LevelData{};
    if (ScoreManager* score = ScoreManager::Instance()) score->ResetCoins();
    // A lost attempt's photos are of no further use: the album reads only this attempt's.
    PhotoTextures.clear();
    FreePools();
}

void LevelManager::FreePools() {
    for (auto& [key, pool] : _pools)
        pool->FreeAll();
}

void LevelManager::AddPart(LevelPart& part) {
    if (std::find(_parts.begin(), _parts.end(), &part) == _parts.end()) _parts.emplace_back(&part);
}

void LevelManager::ResetParts() {
    for (const auto& ref : _parts)
        if (LevelPart* part = ref.Get()) part->ResetForAttempt();
}

void LevelManager::NextLevel() {
    PhotoTextures.clear();
    // The last level there is stays the level: a save may hold any number.
    if (_currentLevel < std::numeric_limits<int>::max()) ++_currentLevel;
    DataManager* data = DataManager::Instance();
    if (!data) return;
    data->Level = _currentLevel;
    if (ScoreManager* score = ScoreManager::Instance())
        data->Coins = ScoreManager::SaturatingAdd(data->Coins, score->GetCurrentCoin());
    data->SaveData();
}

void LevelManager::SetDestinations(host::MeshCollider* collider) {
    ActiveFovMeshCollider = collider;
    for (const auto& ref : Players)
        if (::Player* runner = ref.Get(); runner && runner->NavigationAgent)
            runner->ResetDestination(0.5f, 2.0f);
}

void LevelManager::CheckPlayers(int currentPhotoCount, bool isLaserOrWater) {
    // Outside play a late hazard or a stray check must not turn a won level into a loss.
    if (!GameManager::InPlay()) return;
    if (isLaserOrWater) {
        Switch(GameStateName::GameOver);
        return;
    }
    ::Player* runner = Player.Get();
    if (runner && runner->IsAlive) {
        // A survived shot is worth coins, the last one included.
        if (ScoreManager* score = ScoreManager::Instance()) score->AddCoins(SurvivedShotCoins, nullptr);
        if (currentPhotoCount == 0) {
            CheckAIPlayers(false);
            if (::PhotoAlbume* album = PhotoAlbume.Get()) album->SetPhotos(PhotoTextures);
            Switch(GameStateName::Win);
        } else {
            if (SoundManager* sound = SoundManager::Instance()) sound->PauseMusic();
            runner->IsAlive = false;
            CheckAIPlayers(true);
        }
        return;
    }
    if (runner && runner->GetGameObject().ActiveInHierarchy()) {
        // Its death report comes back here with the runner dead and takes the branch below.
        runner->Dead(false, false, false);
        return;
    }
    CheckAIPlayers(false);
    Switch(GameStateName::GameOver);
}

void LevelManager::CheckAIPlayers(bool inGame) {
    int count = 1;
    for (size_t i = 1; i < Players.size(); ++i) {
        ::Player* bot = Players[i].Get();
        if (!bot) continue;
        if (!bot->IsAlive) {
            // A bot that died earlier has only its root switched off: Dead finds it out of play.
            if (bot->GetGameObject().ActiveSelf()) bot->Dead(false, false, false);
        } else if (inGame) {
            bot->IsAlive = false;
            ++count;
        }
    }
    if (PlayerStatusImages* icons = PlayerStatus.Get()) icons->SetImagesColor(count);
}

int LevelManager::IndexOf(const ::Player& runner) const {
    for (size_t i = 0; i < Players.size(); ++i)
        if (Players[i].Get() == &runner) return static_cast<int>(i);
    return -1;
}
