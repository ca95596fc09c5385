#pragma once
// The persistent services a scene being built uses: the instance that survived the last scene when
// there is one (its designer fields are the builder's to fill again), else a new one on its own
// object. Either way the builder then binds it to the scene in the same steps on every load (the
// level manager forgets the old scene's lists and takes the new one once loaded; the state
// manager takes the scene's screens once loaded), so a reload has one path, not a second.

#include "host/core/Scene.h"
#include "host/core/Transform.h"

namespace PersistentServices {

template <class T> T& Adopt(host::Scene& scene, const char* name) {
    T* survivor = T::Existing();
    if (survivor && survivor->GetGameObject().IsDontDestroyOnLoad()) return *survivor;
    return scene.CreateGameObject(name).template AddComponent<T>();
}

// After the scene has loaded: the instance of each service survives scene changes. One that another
// service's creation step found before its own ran was left unmarked by its base; the scenes are
// switched, so it is marked here, with its ancestors, as the base marks the others.
template <class... T> void KeepAcrossScenes() {
    auto keep = [](host::Component* service) {
        if (!service) return;
        for (host::Transform* t = &service->GetTransform(); t; t = t->Parent())
            t->GetGameObject().MarkDontDestroyOnLoad();
    };
    (keep(T::Existing()), ...);
}

} // namespace PersistentServices
