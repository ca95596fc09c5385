#pragma once
// A service that survives scene changes and removes its duplicates: the first instance stays.

#include "base/ServiceLookup.h"
#include "host/core/Application.h"

namespace QVEngine::Scripts::Tools {

template <class T> class PersistentSingleton : public ServiceLookup<T> {
protected:
    // The creation step; services that override it call this first.
    void OnCreate() override {
        if (!host::Application::IsPlaying()) return;
        T* self = static_cast<T*>(this);
        T* current = ServiceLookup<T>::_instance->Get();
        if (!current) {
            *ServiceLookup<T>::_instance = self;
            for (host::Transform* t = &this->GetTransform(); t; t = t->Parent())
                t->GetGameObject().MarkDontDestroyOnLoad();
        } else if (current != self) {
            host::Destroy(this->GetGameObject());
        }
    }
};

} // namespace QVEngine::Scripts::Tools
