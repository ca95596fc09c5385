/*
 * Checks that a mesh keeps its triangles, vertices, bounds and version number consistent, and that
 * the built-in shapes have the right size and face outwards. Vertices go in first, because
 * triangle indices are checked against them when set. LogCapture objects are made just before the
 * call whose message is wanted. The version number shows whether a call counted as a change.
 */
#include "host/core/Log.h"
#include "host/render/Mesh.h"
#include "host/render/PrimitiveMesh.h"

#include <gtest/gtest.h>

using namespace host;

namespace {
// The winding gives a normal straight up: the first edge (0, 0, 1) crossed with the second (1, 0,
// 0) is (0, 1, 0). Swapping two indices would turn it down and break the normals test.
std::shared_ptr<Mesh> Triangle() {
    auto m = Mesh::Create("tri");
    m->SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}});
    m->SetTriangles({0, 1, 2});
    return m;
}
} // namespace

TEST(Mesh, BadTriangleListsAreRefusedAndChangeNothing) {
    struct Case {
        const char* name;
        std::vector<int> triangles;
        const char* message;
    };
    // In the last case both indices are in range, so only the count can be at fault. In the others
    // the count is right and one index is just outside 0 to 2.
    const Case cases[] = {
        {"index past the vertices", {0, 1, 3}, "Mesh tri: triangle index 3 is outside its 3 vertices"},
        {"negative index", {0, -1, 2}, "Mesh tri: triangle index -1 is outside its 3 vertices"},
        {"not whole triangles",
         {0, 1},
         "Mesh tri: the triangle list must hold three indices a triangle, not 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = Triangle();
        // Kept to show that a refused list does not count as a change: the old triangles and the
        // old version must both remain.
        uint64_t version = m->Version();
        LogCapture log;
        EXPECT_FALSE(m->SetTriangles(c.triangles));
        EXPECT_TRUE(log.Has(LogLevel::Error, c.message));
        EXPECT_EQ(m->Triangles(), (std::vector<int>{0, 1, 2}));
        EXPECT_EQ(m->Version(), version);
    }
}

TEST(Mesh, FewerVerticesDropTheTrianglesThatNoLongerFit) {
    auto m = Mesh::Create("two");
    m->SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 1}});
    // The second triangle uses index 3. With three vertices the highest index is 2, so that
    // triangle must go while 0, 1, 2 stays.
    ASSERT_TRUE(m->SetTriangles({0, 1, 2, 2, 1, 3}));
    ASSERT_TRUE(m->SetUvs({{0, 0}, {0, 1}, {1, 0}, {1, 1}}));
    LogCapture log;
    m->SetVertices({{0, 0, 0}, {0, 0, 2}, {2, 0, 0}});
    EXPECT_EQ(m->Triangles(), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(m->Uvs().empty()); // they belonged to the old vertices
    // One warning for the call. The bounds already follow the new vertices, from 0 to 2 in x and z
    // and flat in y.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_EQ(m->GetBounds().Size(), Vector3(2, 0, 2));
}

TEST(Mesh, NormalsFaceTheWayTheTrianglesWind) {
    auto m = Triangle();
    m->RecalculateNormals();
    for (Vector3 n : m->Normals())
        EXPECT_EQ(n, Vector3::up());
    uint64_t version = m->Version();
    m->Clear();
    EXPECT_EQ(m->VertexCount(), 0u);
    // Clearing is a change like any other, so the version must go up and not start again from
    // zero.
    EXPECT_GT(m->Version(), version);
}

TEST(PrimitiveMesh, ShapesHaveTheirSizesAndOutwardFaces) {
    struct Case {
        PrimitiveType type;
        Vector3 size;
    };
    // Sizes are for the unscaled shape. The flat ones have zero in the direction they face: y for
    // the plane and disc, z for the quad.
    const Case cases[] = {
        {PrimitiveType::Box, {1, 1, 1}},     {PrimitiveType::Sphere, {1, 1, 1}},
        {PrimitiveType::Capsule, {1, 2, 1}}, {PrimitiveType::Cylinder, {1, 2, 1}},
        {PrimitiveType::Plane, {10, 0, 10}}, {PrimitiveType::Quad, {1, 1, 0}},
        {PrimitiveType::Disc, {1, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(PrimitiveMesh::Name(c.type));
        auto built = PrimitiveMesh::Build(c.type);
        EXPECT_GT(built->TriangleCount(), 0u);
        const Bounds& b = built->GetBounds();
        EXPECT_NEAR(b.Size().x, c.size.x, 1e-3f);
        EXPECT_NEAR(b.Size().y, c.size.y, 1e-3f);
        EXPECT_NEAR(b.Size().z, c.size.z, 1e-3f);
        EXPECT_EQ(b.center, Vector3::zero());
        // Normals worked out from the winding agree with the shape's own: every face points out.
        Mesh recomputed(*built);
        // Works on a copy, so the shape's own normals are still there to compare with.
        recomputed.RecalculateNormals();
        // Above 0.5 means less than 60 degrees apart for unit normals. That leaves room for
        // smoothed normals on round shapes, while a face wound the wrong way pulls the result
        // negative.
        for (size_t i = 0; i < built->VertexCount(); ++i)
            ASSERT_GT(Vector3::Dot(recomputed.Normals()[i], built->Normals()[i]), 0.5f) << "vertex " << i;
    }
    // Get hands out the same mesh object for the same type, so objects with equal shapes share one
    // mesh.
    EXPECT_EQ(PrimitiveMesh::Get(PrimitiveType::Box), PrimitiveMesh::Get(PrimitiveType::Box));
}
