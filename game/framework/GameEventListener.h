#pragma once
// A component that receives named game events while it is enabled; derive and implement OnGameEvent.

#include "framework/GameEvent.h"
#include "framework/IEventListener.h"
#include "host/core/Component.h"

namespace QVEngine::Scripts::Tools {

class GameEventListener : public host::Component,
                          public Managers::Helpers::IEventListener<Managers::Helpers::GameEvent> {
protected:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace QVEngine::Scripts::Tools
