#pragma once
// The built-in shapes the look is made of, in the sizes level designers expect: a unit box, a sphere
// of diameter 1, a capsule and a cylinder 2 high and 1 across (standing on y), a 10 x 10 plane facing
// up with 10 x 10 cells (the water plane ripples on them), a unit quad facing -z, and a disc of
// diameter 1 facing up (one layer: a mark on the floor drawn once, where a flat cylinder draws two).

#include "host/render/Mesh.h"

#include <memory>

namespace host {

enum class PrimitiveType { Box, Sphere, Capsule, Cylinder, Plane, Quad, Disc };
// How finely the round shapes are cut. Fine for the level's shapes, seen large; Coarse for parts a
// few dozen pixels across (a figure's head and limbs); Rough for the smallest (eyes). Software
// rasterisers pay per triangle, so a part cut finer than its pixels costs without showing.
enum class PrimitiveDetail { Fine, Coarse, Rough };

class PrimitiveMesh {
public:
    static constexpr float PlaneSide = 10; // metres a side of the unscaled plane
    // One shared mesh per shape; do not change it (Build gives a mesh of your own).
    static std::shared_ptr<Mesh> Get(PrimitiveType type, PrimitiveDetail detail = PrimitiveDetail::Fine);
    static std::shared_ptr<Mesh> Build(PrimitiveType type, PrimitiveDetail detail = PrimitiveDetail::Fine);
    static const char* Name(PrimitiveType type);
};

} // namespace host
