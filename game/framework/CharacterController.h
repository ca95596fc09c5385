#pragma once
// The lane character's controller. Pick-ups answer only to objects that carry one.

#include "host/core/Component.h"

namespace QVEngine::Scripts::Characters {

class CharacterController : public host::Component {};

} // namespace QVEngine::Scripts::Characters
