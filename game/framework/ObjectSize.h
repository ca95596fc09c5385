#pragma once
// The world-space size of an object as the pools and spawners measure it: twice the extents of
// its collider's bounding box, else of its renderer's.

#include "host/core/Math.h"

namespace host {
class GameObject;
}

namespace QVEngine::Scripts::Pooling {

class ObjectSize {
public:
    // False (and `size` untouched) when the object has neither a collider nor a renderer.
    static bool Measure(const host::GameObject& obj, host::Vector3& size);
};

} // namespace QVEngine::Scripts::Pooling
