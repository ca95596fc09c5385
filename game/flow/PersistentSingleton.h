#pragma once
// A service that survives scene changes and removes its duplicates: the first instance stays.

#include "host/core/Application.h"
#include "host/core/Component.h"
#include "host/core/Log.h"
#include "host/core/Scene.h"

namespace QVEngine::Scripts::Tools {

template <class T> class PersistentSingleton : public host::Component {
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
        // Adding runs the creation step at once, so the new instance is already marked.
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
        T* self = static_cast<T*>(this);
        T* current = _instance.Get();
        if (!current) {
            _instance = self;
            for (host::Transform* t = &GetTransform(); t; t = t->Parent())
                t->GetGameObject().MarkDontDestroyOnLoad();
        } else if (current != self) {
            host::Destroy(GetGameObject());
        }
    }

    static inline host::Ref<T> _instance;
};

} // namespace QVEngine::Scripts::Tools
