#pragma once
// What both kinds of service share: the instance is remembered, else found in the current scene,
// else made on a bare object. The kinds differ only in what their creation step keeps.

#include "host/core/Component.h"
#include "host/core/Log.h"
#include "host/core/RunLocal.h"
#include "host/core/Scene.h"

namespace QVEngine::Scripts::Tools {

template <class T> class ServiceLookup : public host::Component {
public:
    // Never null while a scene is loaded: finds the first active instance or creates a bare one.
    static T* Instance() {
        if (T* existing = Existing()) {
            *_instance = existing;
            return existing;
        }
        host::Scene* scene = host::Scene::Current();
        if (!scene) {
            host::Log::Error("A service was asked for with no scene loaded.");
            return nullptr;
        }
        host::GameObject& go = scene->CreateGameObject();
        // Adding runs the creation step at once, so a persistent instance is already marked.
        T& created = go.AddComponent<T>();
        *_instance = &created;
        return &created;
    }
    // The instance if the scene has one, without creating it.
    static T* Existing() {
        if (T* existing = _instance->Get()) return existing;
        host::Scene* scene = host::Scene::Current();
        return scene ? scene->FindFirstObjectOfType<T>() : nullptr;
    }

protected:
    // The run's instance (each test world has its own).
    static inline const host::RunLocal<ServiceLookup, host::Ref<T>> _instance;
};

} // namespace QVEngine::Scripts::Tools
