#pragma once
// Ray casts take the one Ray the camera makes.

#include "host/core/Ray.h"
