#pragma once
// A per-scene service: the instance is the last one created, or the first one found.

#include "host/core/Application.h"
#include "host/core/Component.h"
#include "host/core/Log.h"
#include "host/core/Scene.h"

namespace QVEngine::Scripts::Tools {

template <class T> class Singleton : public host::Component {
public:
    // Never null while a scene is loaded: finds the first active instance or creates a bare one.
    static T* Instance() {
        if (T* existing = _instance.Get()) return existing;
        host::Scene* scene = host::Scene::Current();
        if (!scene) {
            host::Log::Error("A service was asked for with no scene loaded.");
            return nullptr;
        }
        if (T* found = scene->FindFirstObjectOfType<T>()) {
            _instance = found;
            return found;
        }
        host::GameObject& go = scene->CreateGameObject();
        T& created = go.AddComponent<T>();
        _instance = &created;
        return &created;
    }
    // The instance if the scene has one, without creating it.
    static T* Existing() {
        if (T* existing = _instance.Get()) return existing;
        host::Scene* scene = host::Scene::Current();
        return scene ? scene->FindFirstObjectOfType<T>() : nullptr;
    }

protected:
    // The creation step; services that override it call this first.
    void OnCreate() override {
        if (!host::Application::IsPlaying()) return;
        _instance = static_cast<T*>(this);
    }

    static inline host::Ref<T> _instance;
};

} // namespace QVEngine::Scripts::Tools
