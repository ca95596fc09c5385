#pragma once
// The persistent services a scene being built uses: the instance that survived the last scene when
// there is one (its designer fields are the builder's to fill again), else a new one on its own
// object.

#include "host/core/Scene.h"

namespace PersistentServices {

template <class T> T& Adopt(host::Scene& scene, const char* name, bool* adopted = nullptr) {
    T* survivor = T::Existing();
    const bool kept = survivor && survivor->GetGameObject().IsDontDestroyOnLoad();
    if (adopted) *adopted = kept;
    if (kept) return *survivor;
    return scene.CreateGameObject(name).template AddComponent<T>();
}

} // namespace PersistentServices
