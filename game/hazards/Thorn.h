#pragma once
// Marks a thorn in the scene; it has no behaviour of its own.

#include "host/core/Component.h"

class Thorn : public host::Component {};
