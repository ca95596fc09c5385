#pragma once
// Marks a scoring surface in the scene; it has no behaviour of its own.

#include "host/core/Component.h"

class ScorePlane : public host::Component {};
