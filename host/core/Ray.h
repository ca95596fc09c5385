#pragma once
// A half-line in world space: where a screen point looks, what a ray cast follows.

#include "host/core/Math.h"

namespace host {

struct Ray {
    Vector3 origin;
    Vector3 direction = Vector3::forward(); // unit length
    Ray() = default;
    // The direction is normalised; a zero direction stays zero and hits nothing.
    Ray(Vector3 origin_, Vector3 direction_) : origin(origin_), direction(direction_.Normalized()) {}
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

} // namespace host
