#pragma once
// The hub of a level: the runners, the status icons, the album and the photos of the attempt, the
// live camera's view volume, the hazards, the monster, and the registry of effect pools. It also
// judges every shot: CheckPlayers and CheckAIPlayers eliminate the runners missing from a photo and
// switch to "Win" or "GameOver". Every judgement acts only while a level is in progress.

#include "base/PersistentSingleton.h"
#include "framework/ObjectPool.h"
#include "host/core/Object.h"
#include "level/LevelData.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {
class GameObject;
class MeshCollider;
class RenderTexture;
class Transform;
} // namespace host

class Player;
class PlayerStatusImages;
class PhotoAlbume;
class QuestPointer;
class ObstaclePrefab;
class Glass;
class Laser;
class HunterAnimationController;
class LevelPart;

class LevelManager : public QVEngine::Scripts::Tools::PersistentSingleton<LevelManager> {
public:
    using ObjectPool = QVEngine::Scripts::Pooling::ObjectPool;

    static constexpr int SurvivedShotCoins = 5;

    int InitialObjectCount = 1; // copies a newly registered pool makes ahead of use
    std::vector<LevelData> Levels;

    host::Ref<::QuestPointer> QuestPointer;
    host::Ref<::Player> Player;
    std::vector<host::Ref<::Player>> Players; // the player's runner first, the bots after it
    host::Ref<::PlayerStatusImages> PlayerStatus;
    host::Ref<::PhotoAlbume> PhotoAlbume;
    // The photos of the current attempt, oldest first. They stay valid while listed: the album
    // shows them.
    std::vector<std::shared_ptr<host::RenderTexture>> PhotoTextures;
    host::Ref<host::MeshCollider> ActiveFovMeshCollider; // the view volume switched on last
    // Effect templates: [0] laser death, [1] any other death, [2] water splash.
    std::vector<host::Ref<host::GameObject>> Particals;
    std::vector<host::Ref<::ObstaclePrefab>> Obstacles;
    std::vector<host::Ref<::Glass>> Glasses;
    host::Ref<::Laser> Laser;
    host::Ref<::HunterAnimationController> HunterAnimationController;
    std::vector<host::Ref<host::Transform>> HunterStartPosition;

    // The pool for an object, made on first request with that object as its template. Without a
    // `poolName` the object's PoolableObject.PoolName is used, else its own name; a given name is
    // used as it is, even empty. Either way the name is cleaned (PoolKey).
    // Finding a pool that exists allocates nothing: pooled objects ask as they start in play.
    std::shared_ptr<ObjectPool> GetOrAddPool(host::GameObject& gameObject,
                                             std::optional<std::string_view> poolName = std::nullopt);
    // A null name counts as no name, as callers that pass one through from elsewhere expect.
    std::shared_ptr<ObjectPool> GetOrAddPool(host::GameObject& gameObject, const char* poolName) {
        return poolName ? GetOrAddPool(gameObject, std::optional<std::string_view>(poolName))
                        : GetOrAddPool(gameObject, std::optional<std::string_view>());
    }
    // Removes every "(Clone)", then every " ", then every "(1)": a template, its copies and a
    // twin named "... (1)" share one key.
    static std::string PoolKey(std::string name);
    const std::map<std::string, std::shared_ptr<ObjectPool>>& Pools() const { return _pools; }

    // Prepares a new attempt at the current level (called when play starts): level entry, level
    // coins back to 0, the previous attempt's photos dropped, pools freed.
    void Reset();
    // Returns every pooled object to its pool (called when the start screen is entered, and by Reset).
    void FreePools();
    // The arena's own parts with state for one attempt (coins, punch pads), in the order the
    // builder added them; ResetParts resets them all for the next attempt (the start screen calls
    // it as it places the runners). A part added twice is listed once.
    void AddPart(LevelPart& part);
    void ResetParts();
    const std::vector<host::Ref<LevelPart>>& Parts() const { return _parts; }
    // After a won level: the level number goes up, the level's coins are banked, and both are saved.
    void NextLevel();
    // A camera's view went live: the bots head for it after short random waits.
    void SetDestinations(host::MeshCollider* collider = nullptr);
    // The player's side of a shot. `currentPhotoCount` is the number of shots still to come (the
    // player's runner passes 1 when it dies); a hazard death passes `isLaserOrWater`.
    void CheckPlayers(int currentPhotoCount, bool isLaserOrWater = false);
    // The bots' side: those out of view die; with `inGame` the survivors' flags are cleared for the
    // next shot and counted on the icon row.
    void CheckAIPlayers(bool inGame);

    int CurrentLevel() const { return _currentLevel; }
    const LevelData* CurrentLevelData() const { return _hasLevelData ? &_currentLevelData : nullptr; }
    // The position of a runner in Players; -1 when it is not listed.
    int IndexOf(const ::Player& runner) const;

    // The scene is being loaded again around a manager that survived the last one: the old level's
    // lists, photos and pools go; the builder fills the fields anew and then calls SceneLoaded.
    void ForgetScene();
    // What creation does once the fields are filled: the save read, the level taken, the effect
    // pools made.
    void SceneLoaded();

protected:
    void OnCreate() override;

private:
    void CheckRunnerOrder();

    LevelData _currentLevelData;
    bool _hasLevelData = false;
    std::map<std::string, std::shared_ptr<ObjectPool>> _pools;
    std::string _poolKey; // the key being looked up, its room kept
    int _currentLevel = 1;
    std::vector<host::Ref<LevelPart>> _parts;
};
