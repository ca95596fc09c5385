#pragma once
// Marks a bomb in the scene; it has no behaviour of its own.

#include "host/core/Component.h"

class Bomb : public host::Component {};
