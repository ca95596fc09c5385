/*
 * Does the host's arithmetic on scalars, vectors, rotations, colours, boxes and matrices, all as
 * plain value types that own nothing and share no state. Rotation has one path: ToMatrix3 expands
 * a quaternion, and both rotating a vector and building a TRS matrix go through Matrix3::Apply. In
 * products of matrices or quaternions the right operand takes effect first. Points, directions and
 * box centres are then transformed by the same Multiply, told apart only by w.
 */
#pragma once
// Value types of the host. Y is up, x right, z forward (left-handed); angles are degrees in the API.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace host {

namespace Mathf {
inline constexpr float Pi = 3.14159265358979323846f;
inline constexpr float Deg2Rad = Pi / 180.0f;
inline constexpr float Rad2Deg = 180.0f / Pi;
inline constexpr float Epsilon = 1e-6f;

inline float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
inline int Clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
inline float Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
// Equal ends return 0 instead of dividing by zero. The ends may run downwards: InverseLerp(10, 0,
// 2.5) is -7.5 / -10 = 0.75.
inline float InverseLerp(float a, float b, float v) {
    return a == b ? 0.0f : Clamp01((v - a) / (b - a));
}
// Landing on target once it is within maxDelta prevents overshooting and swinging round it.
inline float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
// The tolerance grows with the larger operand but never drops under 8e-6, so the floor rules up to
// a magnitude of 8; near 1000 it is about 0.001.
inline bool Approximately(float a, float b) {
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f * 8.0f);
}
// Shortest signed difference between two angles in degrees, in (-180, 180].
float DeltaAngle(float current, float target);
float LerpAngle(float a, float b, float t);
float Repeat(float t, float length);
float PingPong(float t, float length);
float SmoothStep(float from, float to, float t);

// Rounding to the nearest integer with halves going to the even neighbour (2.5 -> 2, 3.5 -> 4).
// The one rounding rule of the game wherever a value is rounded.
double RoundHalfToEven(double v);
int RoundToInt(float v);
} // namespace Mathf

struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vector2 zero() { return {0, 0}; }
    static constexpr Vector2 one() { return {1, 1}; }
    static constexpr Vector2 up() { return {0, 1}; }
    static constexpr Vector2 right() { return {1, 0}; }

    float Magnitude() const { return std::sqrt(x * x + y * y); }
    float SqrMagnitude() const { return x * x + y * y; }
    Vector2 Normalized() const;
    static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
    static Vector2 Lerp(Vector2 a, Vector2 b, float t);
    static Vector2 ClampMagnitude(Vector2 v, float maxLength);
    // Unsigned angle in degrees between two directions.
    static float Angle(Vector2 from, Vector2 to);
    static float SignedAngle(Vector2 from, Vector2 to);

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(Vector2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vector2& operator-=(Vector2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vector2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    // Approximate equality, as game code expects of positions.
    bool operator==(Vector2 o) const { return (*this - o).SqrMagnitude() < 1e-10f; }
};
inline constexpr Vector2 operator*(float s, Vector2 v) {
    return v * s;
}

struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    // Not explicit, so a Vector2 turns into a Vector3 with z = 0 wherever one is expected.
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}

    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 down() { return {0, -1, 0}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    static constexpr Vector3 left() { return {-1, 0, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    static constexpr Vector3 back() { return {0, 0, -1}; }

    float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    float SqrMagnitude() const { return x * x + y * y + z * z; }
    Vector3 Normalized() const;
    static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Order matters: right x up gives forward, (1,0,0) x (0,1,0) = (0,0,1), and swapping the
    // operands flips the sign.
    static Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
    static Vector3 Lerp(Vector3 a, Vector3 b, float t);
    static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t);
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistance);
    static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static Vector3 Min(Vector3 a, Vector3 b) {
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
    }
    static Vector3 Max(Vector3 a, Vector3 b) {
        return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
    }
    // Each component's size; a mirrored scale has the same extent as the plain one.
    static Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
    static Vector3 Project(Vector3 v, Vector3 onNormal);
    static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal);
    static Vector3 ClampMagnitude(Vector3 v, float maxLength);
    static float Angle(Vector3 from, Vector3 to);
    static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis);

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vector3& operator-=(Vector3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vector3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    Vector3& operator/=(float s) {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    // The limit is on the squared distance, so points closer than about 1e-5 units are equal.
    bool operator==(Vector3 o) const { return (*this - o).SqrMagnitude() < 1e-10f; }
};
inline constexpr Vector3 operator*(float s, Vector3 v) {
    return v * s;
}

struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
};

struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
    // Rotation by z degrees about z, then x about x, then y about y.
    static Quaternion Euler(float x, float y, float z);
    static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }
    static Quaternion AngleAxis(float degrees, Vector3 axis);
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up());
    static Quaternion FromToRotation(Vector3 from, Vector3 to);
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    // Component-wise blend, normalised: cheaper than Slerp and close for small angles.
    static Quaternion Lerp(Quaternion a, Quaternion b, float t);
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees);
    // Negating the vector part gives the true inverse only at unit length.
    static Quaternion Inverse(Quaternion q) { return {-q.x, -q.y, -q.z, q.w}; }
    static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static float Angle(Quaternion a, Quaternion b);

    Quaternion Normalized() const;
    // Euler angles in degrees, each in [0, 360), matching Euler().
    Vector3 EulerAngles() const;

    // The rotation as a 3x3 matrix, whose Apply gives the same bits as `*this * v`: for a rotation
    // that turns many points, worked out once.
    struct Matrix3 {
        // Stored by rows, whereas Matrix4x4 stores columns; copying one into the other needs a
        // transpose.
        Vector3 row[3];
        Vector3 Apply(Vector3 v) const {
            return {row[0].x * v.x + row[0].y * v.y + row[0].z * v.z,
                    row[1].x * v.x + row[1].y * v.y + row[1].z * v.z,
                    row[2].x * v.x + row[2].y * v.y + row[2].z * v.z};
        }
    };
    // Holds for unit quaternions only, since the diagonal is written as 1 minus the squares. A 90
    // degree turn about y has y = w = 0.7071, so yy and wy are 1 and xx, zz are 0: the rows become
    // (0,0,1), (0,1,0), (-1,0,0), which takes forward to right.
    Matrix3 ToMatrix3() const {
        const float x2 = x * 2, y2 = y * 2, z2 = z * 2;
        const float xx = x * x2, yy = y * y2, zz = z * z2, xy = x * y2, xz = x * z2, yz = y * z2;
        const float wx = w * x2, wy = w * y2, wz = w * z2;
        return {{{1 - (yy + zz), xy - wz, xz + wy},
                 {xy + wz, 1 - (xx + zz), yz - wx},
                 {xz - wy, yz + wx, 1 - (xx + yy)}}};
    }

    // Hamilton product: (a * b) * v turns v by b first, then by a, so the order cannot be swapped
    // freely. Euler's z, then x, then y corresponds to qy * qx * qz.
    Quaternion operator*(Quaternion o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
                w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    Vector3 operator*(Vector3 v) const;
    // For unit quaternions the dot is the cosine of half the angle between them, so this admits
    // about 0.16 degrees. The sign counts: q and -q turn vectors alike, yet their dot is -1 and
    // they compare unequal.
    bool operator==(Quaternion o) const { return Dot(*this, o) > 0.999999f; }
};

struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
    // 0xRRGGBB or 0xRRGGBBAA (with hasAlpha).
    static Color FromHex(uint32_t rgb, bool hasAlpha = false);
    static Color Lerp(Color a, Color b, float t);

    // Alpha is scaled with the other channels, so white() * 0.5f has an alpha of 0.5 and is not an
    // opaque grey.
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    bool operator==(const Color& o) const {
        return std::fabs(r - o.r) < 1e-5f && std::fabs(g - o.g) < 1e-5f && std::fabs(b - o.b) < 1e-5f &&
               std::fabs(a - o.a) < 1e-5f;
    }
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    Vector2 Min() const { return {x, y}; }
    Vector2 Max() const { return {x + width, y + height}; }
    Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    Vector2 Size() const { return {width, height}; }
    // Low edges are inside and high edges outside, so a point on the border shared by two
    // adjoining rects belongs to one of them only. A rect of zero width or height contains
    // nothing.
    bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    // Strict comparisons: rects that merely touch along an edge do not overlap, while a zero-size
    // rect strictly inside another does.
    bool Overlaps(const Rect& o) const {
        return o.x < x + width && o.x + o.width > x && o.y < y + height && o.y + o.height > y;
    }
    // Exact float comparison, unlike the tolerant equality of the vectors and Color.
    bool operator==(const Rect& o) const = default;
};

// Axis-aligned box kept as centre and half size; the corners are worked out on demand. Extents
// must not be negative, or Min exceeds Max and Contains fails for every point.
struct Bounds {
    Vector3 center;
    Vector3 extents; // half the size
    // A zero-size box at the origin, not an empty one: encapsulating (5,5,5) into it gives a box
    // from (0,0,0) to (5,5,5).
    Bounds() = default;
    Bounds(Vector3 center_, Vector3 size) : center(center_), extents(size * 0.5f) {}
    Vector3 Size() const { return extents * 2.0f; }
    Vector3 Min() const { return center - extents; }
    Vector3 Max() const { return center + extents; }
    // extents must be set before center, which is built from it: corners 2 and 6 on an axis give
    // extents 2, then center 4. Expects mn <= mx on each axis.
    void SetMinMax(Vector3 mn, Vector3 mx) {
        extents = (mx - mn) * 0.5f;
        center = mn + extents;
    }
    // Both old corners are read while the arguments are formed, before SetMinMax overwrites the
    // fields.
    void Encapsulate(Vector3 p) { SetMinMax(Vector3::Min(Min(), p), Vector3::Max(Max(), p)); }
    void Encapsulate(const Bounds& b) {
        Encapsulate(b.Min());
        Encapsulate(b.Max());
    }
    // Closed on both sides, unlike Rect::Contains, so points on the faces count.
    bool Contains(Vector3 p) const {
        Vector3 mn = Min(), mx = Max();
        return p.x >= mn.x && p.x <= mx.x && p.y >= mn.y && p.y <= mx.y && p.z >= mn.z && p.z <= mx.z;
    }
    // The boxes meet only if their intervals meet on all three axes. Touching counts: 0..1 and
    // 1..2 intersect.
    bool Intersects(const Bounds& o) const {
        Vector3 a0 = Min(), a1 = Max(), b0 = o.Min(), b1 = o.Max();
        return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
    }
    Vector3 ClosestPoint(Vector3 p) const { return Vector3::Max(Min(), Vector3::Min(Max(), p)); }
};

// Column-major 4x4 matrix (m[col][row]) as OpenGL expects it.
struct Matrix4x4 {
    // Starts as the identity. Each inner list is a column, so the translation sits in m[3][0] to
    // m[3][2].
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static Matrix4x4 Identity() { return {}; }
    static Matrix4x4 TRS(Vector3 t, Quaternion r, Vector3 s);
    static Matrix4x4 TRS(Vector3 t, const Quaternion::Matrix3& r, Vector3 s);
    // Left-handed perspective looking down +z; depth mapped to [-1, 1].
    static Matrix4x4 Perspective(float fovYDegrees, float aspect, float zNear, float zFar);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vector3 MultiplyPoint(Vector3 p) const;    // with perspective divide
    Vector3 MultiplyPoint3x4(Vector3 p) const; // affine
    Vector3 MultiplyVector(Vector3 v) const;
    Vector4 Multiply(Vector4 v) const;
    // The axis-aligned box round the affine image of `local`: its centre moved, its half size spread
    // over the matrix's absolute entries (the box of its eight corners, without moving them all).
    Bounds MultiplyBounds(const Bounds& local) const;
    Matrix4x4 Inverse() const;
    // Sixteen consecutive floats, column after column. The pointer refers to this matrix, so it
    // must not outlive it.
    const float* Data() const { return &m[0][0]; }
};

// The hot ones are defined here, where callers can inline them; results are the same bit for bit
// wherever they are computed (no contraction or reassociation is allowed).
inline Quaternion Quaternion::Normalized() const {
    float m = std::sqrt(x * x + y * y + z * z + w * w);
    // A length near zero has no direction to keep, and dividing by zero would give NaN; the
    // identity is returned instead.
    if (m < 1e-12f) return identity();
    return {x / m, y / m, z / m, w / m};
}

inline Vector3 Quaternion::operator*(Vector3 v) const {
    return ToMatrix3().Apply(v);
}

inline Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion r, Vector3 s) {
    return TRS(t, r.ToMatrix3(), s);
}

// Each column is a scaled axis after rotation, so points are scaled, then rotated, then moved.
// With s = (2,1,1), 90 degrees about y and t = (0,0,5), the point (1,0,0) goes to (2,0,0),
// (0,0,-2) and finally (0,0,3).
inline Matrix4x4 Matrix4x4::TRS(Vector3 t, const Quaternion::Matrix3& r, Vector3 s) {
    Matrix4x4 out;
    const Vector3 cx = r.Apply({s.x, 0, 0}), cy = r.Apply({0, s.y, 0}), cz = r.Apply({0, 0, s.z});
    out.m[0][0] = cx.x;
    out.m[0][1] = cx.y;
    out.m[0][2] = cx.z;
    out.m[0][3] = 0;
    out.m[1][0] = cy.x;
    out.m[1][1] = cy.y;
    out.m[1][2] = cy.z;
    out.m[1][3] = 0;
    out.m[2][0] = cz.x;
    out.m[2][1] = cz.y;
    out.m[2][2] = cz.z;
    out.m[2][3] = 0;
    out.m[3][0] = t.x;
    out.m[3][1] = t.y;
    out.m[3][2] = t.z;
    // With a bottom row of 0 0 0 1 a point keeps w = 1, which is why MultiplyPoint3x4 can drop it.
    out.m[3][3] = 1;
    return out;
}

// The product applies o first and this matrix second. The result is built in a separate matrix, so
// either operand may also be the assignment's target.
inline Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    // Each entry summed from 0 in k's order; written column by column so the rows go side by side.
    Matrix4x4 out;
    for (int c = 0; c < 4; ++c) {
        const float b0 = o.m[c][0], b1 = o.m[c][1], b2 = o.m[c][2], b3 = o.m[c][3];
        // The leading 0.0f is not idle: four products of -0 sum to +0 with it and to -0 without
        // it, so removing it or regrouping the additions changes result bits.
        for (int r = 0; r < 4; ++r)
            out.m[c][r] = (((0.0f + m[0][r] * b0) + m[1][r] * b1) + m[2][r] * b2) + m[3][r] * b3;
    }
    return out;
}

inline Vector4 Matrix4x4::Multiply(Vector4 v) const {
    return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z + m[3][0] * v.w,
            m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z + m[3][1] * v.w,
            m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z + m[3][2] * v.w,
            m[0][3] * v.x + m[1][3] * v.y + m[2][3] * v.z + m[3][3] * v.w};
}

inline Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
    Vector4 r = Multiply({p.x, p.y, p.z, 1});
    return {r.x, r.y, r.z};
}

inline Bounds Matrix4x4::MultiplyBounds(const Bounds& local) const {
    const Vector3 e = local.extents;
    // Absolute values stop opposite signs from cancelling or giving a negative size. Extents
    // (1,2,3) turned 90 degrees about y become (3,2,1); at 45 degrees a cube's box grows by about
    // 1.41 in x and z, so feeding results back in can keep enlarging it.
    auto spread = [&](int row) {
        return std::fabs(m[0][row]) * e.x + std::fabs(m[1][row]) * e.y + std::fabs(m[2][row]) * e.z;
    };
    // Doubled because the Bounds constructor takes a full size and halves it.
    return Bounds(MultiplyPoint3x4(local.center), Vector3{spread(0), spread(1), spread(2)} * 2.0f);
}

// w = 0 drops the translation, but scale remains, so a unit direction may not come out with unit
// length.
inline Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    Vector4 r = Multiply({v.x, v.y, v.z, 0});
    return {r.x, r.y, r.z};
}

} // namespace host
