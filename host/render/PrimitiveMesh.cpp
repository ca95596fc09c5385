/*
 * Generates the built-in shapes as vertex and index arrays and hands them out as meshes. Get looks
 * in a cache and calls Build on a miss; Build picks the cuts for the detail, fills a Builder
 * through Face, Revolve or Cap, and turns it into a mesh with Make. The generators may list
 * corners in either order, because each triangle passes through Tri, which settles the winding
 * from the vertex normals. Those normals must therefore be in place before the triangles that use
 * them.
 */
#include "host/render/PrimitiveMesh.h"

#include <array>
#include <cmath>

namespace host {

namespace {
struct Builder {
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    std::vector<int> t;

    int Add(Vector3 p, Vector3 normal, Vector2 texcoord) {
        v.push_back(p);
        n.push_back(normal);
        uv.push_back(texcoord);
        return static_cast<int>(v.size()) - 1;
    }
    // Winds the triangle so that its face normal agrees with the vertex normals (front faces outward).
    void Tri(int a, int b, int c) {
        Vector3 face = Vector3::Cross(v[b] - v[a], v[c] - v[a]);
        Vector3 want = n[a] + n[b] + n[c];
        // Swapping two corners reverses the face normal. The box's +x and -x faces are both
        // spanned by y and z, whose cross product is +x, so only the -x face is swapped here.
        if (Vector3::Dot(face, want) < 0) std::swap(b, c);
        t.insert(t.end(), {a, b, c});
    }
    void Quad(int a, int b, int c, int d) {
        Tri(a, b, c);
        Tri(a, c, d);
    }
    // A flat face: corner at `origin`, spanned by u and w, cut into cells.
    void Face(Vector3 origin, Vector3 u, Vector3 w, Vector3 normal, int cells = 1) {
        // Vertices already in the builder shift the indices, so several faces can share one
        // builder. The grid has (cells + 1) squared vertices: the plane's 10 cells give 121
        // vertices and 200 triangles.
        int base = static_cast<int>(v.size());
        for (int j = 0; j <= cells; ++j)
            for (int i = 0; i <= cells; ++i) {
                float fu = static_cast<float>(i) / cells, fw = static_cast<float>(j) / cells;
                Add(origin + u * fu + w * fw, normal, {fu, fw});
            }
        for (int j = 0; j < cells; ++j)
            for (int i = 0; i < cells; ++i) {
                int a = base + j * (cells + 1) + i;
                // A row holds cells + 1 vertices, so a + cells + 1 is the vertex one row on from
                // a, and a + cells + 2 is the corner diagonally opposite.
                Quad(a, a + 1, a + cells + 2, a + cells + 1);
            }
    }
    // Moves the arrays into the mesh, so the builder is spent afterwards.
    std::shared_ptr<Mesh> Make(const char* name) {
        auto mesh = Mesh::Create(name);
        mesh->SetVertices(std::move(v));
        mesh->SetNormals(std::move(n));
        mesh->SetUvs(std::move(uv));
        mesh->SetTriangles(std::move(t));
        return mesh;
    }
};

// Cuts around y and from pole to pole of the round shapes at each detail.
struct Cuts {
    int segments, rings;
};
Cuts CutsOf(PrimitiveDetail detail) {
    switch (detail) {
    case PrimitiveDetail::Coarse:
        return {12, 8};
    case PrimitiveDetail::Rough:
        return {8, 4};
    case PrimitiveDetail::Fine:
        break;
    }
    return {24, 12};
}

// Rings of a surface of revolution about y: each ring is a height, a radius and a normal's (radial, y).
void Revolve(Builder& b, const std::vector<std::array<float, 4>>& rings, int segments) {
    int base = static_cast<int>(b.v.size());
    for (size_t r = 0; r < rings.size(); ++r) {
        auto [y, radius, nr, ny] = rings[r];
        for (int s = 0; s <= segments; ++s) {
            float a = 2 * Mathf::Pi * s / segments;
            float cx = std::cos(a), cz = std::sin(a);
            b.Add({cx * radius, y, cz * radius}, Vector3(cx * nr, ny, cz * nr).Normalized(),
                  {static_cast<float>(s) / segments, static_cast<float>(r) / (rings.size() - 1)});
        }
    }
    for (size_t r = 0; r + 1 < rings.size(); ++r)
        for (int s = 0; s < segments; ++s) {
            int a = base + static_cast<int>(r) * (segments + 1) + s;
            int c = a + segments + 1;
            // Degenerate triangles at the poles are skipped.
            if (rings[r][1] > 0) b.Tri(a, a + 1, c + 1);
            if (rings[r + 1][1] > 0) b.Tri(a, c + 1, c);
        }
}

// A fan around a centre vertex. The rim gets its own vertices, not those of the side wall, because
// its normals point along y while the wall's point outwards; sharing them would round off the edge
// in the shading.
void Cap(Builder& b, float y, float radius, float ny, int segments) {
    int centre = b.Add({0, y, 0}, {0, ny, 0}, {0.5f, 0.5f});
    int first = static_cast<int>(b.v.size());
    for (int s = 0; s <= segments; ++s) {
        float a = 2 * Mathf::Pi * s / segments;
        b.Add({std::cos(a) * radius, y, std::sin(a) * radius}, {0, ny, 0},
              {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    }
    for (int s = 0; s < segments; ++s)
        b.Tri(centre, first + s, first + s + 1);
}

// A hemisphere's rings from its equator (at yBase) to its pole, upwards (dir 1) or downwards (-1).
void AddHemisphereRings(std::vector<std::array<float, 4>>& rings, float yBase, float radius, float dir,
                        bool includeEquator, int poleToPole) {
    // poleToPole should be even: Fine's 12 gives 6 steps per hemisphere, from phi = 0 at the
    // equator to a quarter turn at the pole.
    int half = poleToPole / 2;
    for (int i = includeEquator ? 0 : 1; i <= half; ++i) {
        float phi = (Mathf::Pi / 2) * i / half;
        rings.push_back({yBase + dir * std::sin(phi) * radius, std::cos(phi) * radius, std::cos(phi),
                         dir * std::sin(phi)});
    }
}
} // namespace

const char* PrimitiveMesh::Name(PrimitiveType type) {
    switch (type) {
    case PrimitiveType::Box:
        return "Cube";
    case PrimitiveType::Sphere:
        return "Sphere";
    case PrimitiveType::Capsule:
        return "Capsule";
    case PrimitiveType::Cylinder:
        return "Cylinder";
    case PrimitiveType::Plane:
        return "Plane";
    case PrimitiveType::Quad:
        return "Quad";
    case PrimitiveType::Disc:
        return "Disc";
    }
    return "Mesh";
}

std::shared_ptr<Mesh> PrimitiveMesh::Build(PrimitiveType type, PrimitiveDetail detail) {
    Builder b;
    const auto [segments, poleToPole] = CutsOf(detail);
    switch (type) {
    case PrimitiveType::Box: {
        const Vector3 axes[3] = {Vector3::right(), Vector3::up(), Vector3::forward()};
        for (int a = 0; a < 3; ++a)
            for (float sign : {1.0f, -1.0f}) {
                Vector3 n = axes[a] * sign;
                // Taking the next two axes in cyclic order gives each face its two in-plane
                // directions. The six faces share no vertices, so the box has 24 and its edges
                // stay sharp.
                Vector3 u = axes[(a + 1) % 3], w = axes[(a + 2) % 3];
                b.Face(n * 0.5f - u * 0.5f - w * 0.5f, u, w, n);
            }
        break;
    }
    case PrimitiveType::Sphere: {
        std::vector<std::array<float, 4>> rings;
        for (int i = 0; i <= poleToPole; ++i) {
            float phi = Mathf::Pi * i / poleToPole - Mathf::Pi / 2; // from the bottom pole up
            rings.push_back({std::sin(phi) * 0.5f, std::cos(phi) * 0.5f, std::cos(phi), std::sin(phi)});
        }
        // The computed cosine may miss zero slightly at the poles. Revolve tests for a radius
        // above 0, so without an exact zero it would emit slivers there. A Fine sphere thus has 12
        // bands of 48 triangles less 24 at each pole, 528 in all.
        rings.front()[1] = 0;
        rings.back()[1] = 0;
        Revolve(b, rings, segments);
        break;
    }
    case PrimitiveType::Capsule: {
        std::vector<std::array<float, 4>> lower, rings;
        AddHemisphereRings(lower, -0.5f, 0.5f, -1, true, poleToPole);
        // The lower half was built from equator to pole; reversing it makes the heights rise from
        // -1 to 1. Both equators are kept, at y -0.5 and 0.5, and the band Revolve puts between
        // them is the straight wall.
        rings.assign(lower.rbegin(), lower.rend());
        AddHemisphereRings(rings, 0.5f, 0.5f, 1, true, poleToPole);
        rings.front()[1] = 0;
        rings.back()[1] = 0;
        Revolve(b, rings, segments);
        break;
    }
    case PrimitiveType::Cylinder:
        Revolve(b, {{-1, 0.5f, 1, 0}, {1, 0.5f, 1, 0}}, segments);
        Cap(b, 1, 0.5f, 1, segments);
        Cap(b, -1, 0.5f, -1, segments);
        break;
    case PrimitiveType::Plane:
        b.Face({-5, 0, -5}, {10, 0, 0}, {0, 0, 10}, Vector3::up(), 10);
        break;
    case PrimitiveType::Quad:
        b.Face({-0.5f, -0.5f, 0}, {1, 0, 0}, {0, 1, 0}, Vector3::back());
        break;
    case PrimitiveType::Disc:
        Cap(b, 0, 0.5f, 1, segments);
        break;
    }
    auto mesh = b.Make(Name(type));
    // Only shapes that enclose a volume are marked; RenderSystem::Cull relies on this before it
    // lets a backend skip back faces. A plane, quad or disc can be seen from behind.
    mesh->SetClosed(type == PrimitiveType::Box || type == PrimitiveType::Sphere ||
                    type == PrimitiveType::Capsule || type == PrimitiveType::Cylinder);
    return mesh;
}

std::shared_ptr<Mesh> PrimitiveMesh::Get(PrimitiveType type, PrimitiveDetail detail) {
    // Indexed by the enum values, so the sizes must grow with PrimitiveType and PrimitiveDetail.
    // The cache keeps its own reference, so a mesh outlives the objects that show it.
    static std::array<std::array<std::shared_ptr<Mesh>, 3>, 7> cache;
    auto& slot = cache[static_cast<size_t>(type)][static_cast<size_t>(detail)];
    if (!slot) slot = Build(type, detail);
    return slot;
}

} // namespace host
