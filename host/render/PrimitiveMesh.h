#pragma once
// The built-in shapes the look is made of, in the sizes level designers expect: a unit box, a sphere
// of diameter 1, a capsule and a cylinder 2 high and 1 across (standing on y), a 10 x 10 plane facing
// up with 10 x 10 cells (the water plane ripples on them), and a unit quad facing -z.

#include "host/render/Mesh.h"

#include <memory>

namespace host {

enum class PrimitiveType { Box, Sphere, Capsule, Cylinder, Plane, Quad };

class PrimitiveMesh {
public:
    // One shared mesh per shape; do not change it (Build gives a mesh of your own).
    static std::shared_ptr<Mesh> Get(PrimitiveType type);
    static std::shared_ptr<Mesh> Build(PrimitiveType type);
    static const char* Name(PrimitiveType type);
};

} // namespace host
