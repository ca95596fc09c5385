/*
 * Ties listening to the enabled state: enabling registers the component for named events, and
 * disabling takes it off again.
 */
#include "framework/GameEventListener.h"

#include "framework/EventRegister.h"

namespace QVEngine::Scripts::Tools {

using Managers::Helpers::EventRegister;
using Managers::Helpers::GameEvent;

void GameEventListener::OnEnable() {
    EventRegister::EventStartListening<GameEvent>(this);
}

void GameEventListener::OnDisable() {
    EventRegister::EventStopListening<GameEvent>(this);
}

} // namespace QVEngine::Scripts::Tools
