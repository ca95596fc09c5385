#pragma once
// A per-scene service: the instance is the last one created, or the first one found.

#include "base/ServiceLookup.h"
#include "host/core/Application.h"

namespace QVEngine::Scripts::Tools {

template <class T> class Singleton : public ServiceLookup<T> {
protected:
    // The creation step; services that override it call this first.
    void OnCreate() override {
        if (!host::Application::IsPlaying()) return;
        *ServiceLookup<T>::_instance = static_cast<T*>(this);
    }
};

} // namespace QVEngine::Scripts::Tools
