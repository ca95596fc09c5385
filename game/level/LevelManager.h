#pragma once
// The hub of a level: runners, hazards, effect pools and photos. For now it holds the pool
// registry; the rest of the level arrives with the level subsystem.

#include "flow/PersistentSingleton.h"
#include "framework/ObjectPool.h"
#include "host/core/Object.h"

#include <vector>

#include <map>
#include <memory>
#include <optional>
#include <string>

// --- Shots block: the level fields that cameras, shots and pointers reach. ---
class PhotoAlbume;
class Player;
class QuestPointer;
namespace host {
class MeshCollider;
class RenderTexture;
} // namespace host
// --- End of shots block. ---

class LevelManager : public QVEngine::Scripts::Tools::PersistentSingleton<LevelManager> {
public:
    using ObjectPool = QVEngine::Scripts::Pooling::ObjectPool;

    int InitialObjectCount = 1; // copies a newly registered pool makes ahead of use

    // The pool for an object, made on first request with that object as its template. Without a
    // `poolName` the object's PoolableObject.PoolName is used, else its own name; a given name is
    // used as it is, even empty. Either way the name is cleaned (PoolKey).
    std::shared_ptr<ObjectPool> GetOrAddPool(host::GameObject& gameObject,
                                             std::optional<std::string> poolName = std::nullopt);
    // A null name counts as no name, as callers that pass one through from elsewhere expect.
    std::shared_ptr<ObjectPool> GetOrAddPool(host::GameObject& gameObject, const char* poolName) {
        return poolName ? GetOrAddPool(gameObject, std::optional<std::string>(poolName))
                        : GetOrAddPool(gameObject, std::optional<std::string>());
    }
    // Removes every "(Clone)", then every " ", then every "(1)": a template, its copies and a
    // twin named "... (1)" share one key.
    static std::string PoolKey(std::string name);
    const std::map<std::string, std::shared_ptr<ObjectPool>>& Pools() const { return _pools; }

    // Prepares a new attempt at the current level (called when play starts).
    void Reset();
    // Returns every pooled object to its pool (called when the start screen is entered, and by Reset).
    void FreePools();

    // --- Shots block. ---
    host::Ref<::QuestPointer> QuestPointer;   // the screen-edge pointer to the live camera
    host::Ref<::Player> Player;               // the player's own runner
    std::vector<host::Ref<::Player>> Players; // every runner, the player's first
    host::Ref<::PhotoAlbume> PhotoAlbume;     // the album of the end screens
    // The photos taken, in the order they were taken.
    std::vector<std::shared_ptr<host::RenderTexture>> PhotoTextures;
    host::Ref<host::MeshCollider> ActiveFovMeshCollider; // the view of the camera switched on last
    // Judges the player's side of a shot; `currentPhotoCount` is the shots still to come.
    void CheckPlayers(int currentPhotoCount, bool isLaserOrWater = false);
    // Takes the new view volume of a camera that was switched on.
    void SetDestinations(host::MeshCollider* collider = nullptr);
    // --- End of shots block. ---

    int ResetCount() const { return _resetCount; }
    int FreePoolsCount() const { return _freePoolsCount; }

private:
    std::map<std::string, std::shared_ptr<ObjectPool>> _pools;
    int _resetCount = 0;
    int _freePoolsCount = 0;
};
