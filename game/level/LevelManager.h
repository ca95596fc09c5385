#pragma once
// The hub of a level: runners, hazards, effect pools and photos. For now it holds the pool
// registry; the rest of the level arrives with the level subsystem.

#include "flow/PersistentSingleton.h"
#include "framework/ObjectPool.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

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

    int ResetCount() const { return _resetCount; }
    int FreePoolsCount() const { return _freePoolsCount; }

private:
    std::map<std::string, std::shared_ptr<ObjectPool>> _pools;
    int _resetCount = 0;
    int _freePoolsCount = 0;
};
