/*
 * Implements the scalar, vector, quaternion, colour and matrix arithmetic declared in the math
 * header. The functions keep no state and return new values, so they can be called in any order.
 * Degenerate input such as a zero-length vector or a singular matrix mostly gets a fixed fallback
 * (zero, identity, a default matrix) in place of a division by nearly zero. Angles are in degrees
 * at the interface and in radians inside. Quaternion code treats q and -q as the same rotation and
 * takes the shorter way between two.
 */
#include "host/core/Math.h"

namespace host {

namespace Mathf {
// Rounding down, not towards zero, brings negative input into range: Repeat(-30, 360) is -30 + 360
// = 330. The clamp catches rounding errors at the ends. The length must not be 0, as it is a
// divisor.
float Repeat(float t, float length) {
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

// The shortest signed turn, above -180 and up to 180: from 350 to 10 the difference -340 repeats
// to 20, and from 10 to 350 it is 340, which becomes -20.
float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

// The result is not wrapped: from 350 to 10 at t = 1 it is 370.
float LerpAngle(float a, float b, float t) {
    return a + DeltaAngle(a, b) * Clamp01(t);
}

// Folds a sawtooth of twice the length into a triangle wave: with length 3, t = 4 gives 3 - |4 -
// 3| = 2.
float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}

float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    // The cubic 3t² - 2t³ has zero slope at 0 and 1, which eases both ends; t = 0.25 becomes
    // 0.15625.
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

double RoundHalfToEven(double v) {
    return std::nearbyint(v);
} // default FE_TONEAREST is halves-to-even

// Ties go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. The value must fit in an int,
// since casting a larger one or NaN is undefined.
int RoundToInt(float v) {
    return static_cast<int>(RoundHalfToEven(v));
}
} // namespace Mathf

Vector2 Vector2::Normalized() const {
    float m = Magnitude();
    // A vector this short has no dependable direction, so it becomes zero.
    return m > 1e-5f ? *this / m : zero();
}
Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t) {
    t = Mathf::Clamp01(t);
    return a + (b - a) * t;
}
Vector2 Vector2::ClampMagnitude(Vector2 v, float maxLength) {
    float sq = v.SqrMagnitude();
    // Comparing squares saves a root for vectors within the limit. (3, 4) limited to 2 has sq = 25
    // > 4 and is scaled by 2 / 5 to (1.2, 1.6).
    if (sq > maxLength * maxLength) return v * (maxLength / std::sqrt(sq));
    return v;
}
float Vector2::Angle(Vector2 from, Vector2 to) {
    float denom = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the quotient just past 1 for parallel vectors, where acos would return
    // NaN; hence the clamp.
    return std::acos(Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}
float Vector2::SignedAngle(Vector2 from, Vector2 to) {
    // Positive is counterclockwise with y up. A cross product of 0 counts as positive, so opposite
    // vectors give 180, not -180.
    float sign = (from.x * to.y - from.y * to.x) >= 0 ? 1.0f : -1.0f;
    return Angle(from, to) * sign;
}

Vector3 Vector3::Normalized() const {
    float m = Magnitude();
    return m > 1e-5f ? *this / m : zero();
}
Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}
Vector3 Vector3::LerpUnclamped(Vector3 a, Vector3 b, float t) {
    return a + (b - a) * t;
}
Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistance) {
    Vector3 d = target - current;
    float m = d.Magnitude();
    // Returning the target itself avoids overshoot and lets callers compare for arrival; the
    // second test guards the division below. A negative maxDistance moves away from the target.
    if (m <= maxDistance || m < 1e-9f) return target;
    return current + d / m * maxDistance;
}
Vector3 Vector3::Project(Vector3 v, Vector3 onNormal) {
    float sq = Dot(onNormal, onNormal);
    if (sq < 1e-15f) return zero();
    // Dividing by the squared length means onNormal need not be a unit vector.
    return onNormal * (Dot(v, onNormal) / sq);
}
Vector3 Vector3::ProjectOnPlane(Vector3 v, Vector3 planeNormal) {
    // A near-zero normal projects to zero, so v then comes back unchanged.
    return v - Project(v, planeNormal);
}
Vector3 Vector3::ClampMagnitude(Vector3 v, float maxLength) {
    float sq = v.SqrMagnitude();
    if (sq > maxLength * maxLength) return v * (maxLength / std::sqrt(sq));
    return v;
}
float Vector3::Angle(Vector3 from, Vector3 to) {
    float denom = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
    if (denom < 1e-15f) return 0.0f;
    return std::acos(Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}
float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
    float angle = Angle(from, to);
    // The axis only picks the sign, so its length does not matter; the size is the plain angle
    // between the vectors, not one measured around the axis.
    return Dot(axis, Cross(from, to)) < 0 ? -angle : angle;
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    Vector3 n = axis.Normalized();
    // After Normalized the squared length is about 1 or exactly 0, so 0.5 tells the two apart.
    if (n.SqrMagnitude() < 0.5f) return identity();
    float half = degrees * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float x, float y, float z) {
    // AngleAxis about y, x and z, written out: the axes are unit already, and an angle of zero
    // (most of a posed figure's) has sine and cosine known, the same as the library returns.
    auto turn = [](float degrees, float& sine, float& cosine) {
        const float half = degrees * Mathf::Deg2Rad * 0.5f;
        if (half == 0) {
            sine = half; // keeps the sign of a negative zero, as sin does
            cosine = 1;
        } else {
            sine = std::sin(half);
            cosine = std::cos(half);
        }
    };
    float sx, cx, sy, cy, sz, cz;
    turn(x, sx, cx);
    turn(y, sy, cy);
    turn(z, sz, cz);
    // The products with 0 keep the signed zeros that AngleAxis would produce: 0 times a negative
    // sine is -0.
    const Quaternion qy{0.0f * sy, sy, 0.0f * sy, cy}, qx{sx, 0.0f * sx, 0.0f * sx, cx},
        qz{0.0f * sz, 0.0f * sz, sz, cz};
    // The order matters, as quaternion products do not commute; EulerAngles takes the angles apart
    // on the same y, x, z order.
    return qy * qx * qz;
}

// Expects three perpendicular unit vectors. Each branch first finds one component that is well
// away from 0 and divides by four times it, which keeps the others accurate. No turn has trace 3,
// so s = 4 and w = 1; a half turn about x has trace -1, takes the second branch with s = 4 and
// gets x = 1.
static Quaternion FromBasis(Vector3 r, Vector3 u, Vector3 f) {
    // Columns are the rotated x, y and z axes.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.Normalized();
    if (f.SqrMagnitude() < 0.5f) return identity();
    Vector3 r = Vector3::Cross(up, f);
    if (r.SqrMagnitude() < 1e-10f) {
        // Looking along the up vector: any right axis perpendicular to forward will do.
        r = Vector3::Cross(std::fabs(f.y) < 0.99f ? Vector3::up() : Vector3::forward(), f);
        if (r.SqrMagnitude() < 1e-10f) r = Vector3::right();
    }
    r = r.Normalized();
    // f and r are perpendicular unit vectors here, so u is one too, even when the given up was
    // tilted towards forward.
    Vector3 u = Vector3::Cross(f, r);
    return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = from.Normalized(), b = to.Normalized();
    float d = Vector3::Dot(a, b);
    if (d > 0.999999f) return identity();
    // Opposite vectors have no cross product to turn about, so a perpendicular axis is chosen;
    // crossing with right fails when a lies along x, and up takes over.
    if (d < -0.999999f) {
        Vector3 axis = Vector3::Cross(Vector3::right(), a);
        if (axis.SqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    // The cross product has length sin and the scalar is 1 + cos, which normalise to the sine and
    // cosine of half the angle. At 90 degrees that is 1 and 1, or 0.707 each, the half angle being
    // 45.
    return Quaternion{c.x, c.y, c.z, 1.0f + d}.Normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    float cosTheta = Dot(a, b);
    // Negating b leaves its rotation the same but makes the blend take the shorter arc.
    if (cosTheta < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        cosTheta = -cosTheta;
    }
    // For nearly equal rotations the sine below approaches 0, so the division would lose accuracy;
    // a normalised Lerp is very close there.
    if (cosTheta > 0.9995f) return Lerp(a, b, t);
    float theta = std::acos(cosTheta);
    float s = std::sin(theta);
    float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .Normalized();
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    if (Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
    return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                      a.w + (b.w - a.w) * t}
        .Normalized();
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    float d = std::min(std::fabs(Dot(a, b)), 1.0f);
    // The dot product is the cosine of half the angle, hence the doubling. Values near 1 are
    // snapped to 0, since acos magnifies rounding errors there.
    return d > 0.999999f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle < 1e-6f) return to;
    // With 90 degrees to go and a limit of 30, t is 1/3. Slerp clamps a negative t to 0, so a
    // negative limit does not turn away.
    return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

Vector3 Quaternion::EulerAngles() const {
    Quaternion q = Normalized();
    float m12 = 2 * (q.y * q.z - q.w * q.x);
    float ex, ey, ez;
    // m12 is minus the sine of the x angle. Near 1 or -1 the y and z turns share an axis and
    // cannot be told apart, so the other branch sets z to 0 and gives the whole turn to y.
    if (std::fabs(m12) < 0.99999f) {
        ex = std::asin(-m12);
        ey = std::atan2(2 * (q.x * q.z + q.w * q.y), 1 - 2 * (q.x * q.x + q.y * q.y));
        ez = std::atan2(2 * (q.x * q.y + q.w * q.z), 1 - 2 * (q.x * q.x + q.z * q.z));
    } else {
        ex = m12 < 0 ? Mathf::Pi / 2 : -Mathf::Pi / 2;
        ey = std::atan2(-2 * (q.x * q.z - q.w * q.y), 1 - 2 * (q.y * q.y + q.z * q.z));
        ez = 0;
    }
    auto wrap = [](float rad) {
        float d = rad * Mathf::Rad2Deg;
        d = std::fmod(d, 360.0f);
        if (d < 0) d += 360.0f;
        // A tiny negative angle would otherwise read as almost 360; -90 still becomes 270.
        if (d >= 359.9999f) d = 0;
        return d;
    };
    return {wrap(ex), wrap(ey), wrap(ez)};
}

// With alpha the bytes run red, green, blue, alpha from the top. Without it the top byte is
// ignored and alpha is 1: 0xFF8000 gives about (1, 0.502, 0, 1).
Color Color::FromHex(uint32_t v, bool hasAlpha) {
    if (hasAlpha)
        return {((v >> 24) & 0xFF) / 255.0f, ((v >> 16) & 0xFF) / 255.0f, ((v >> 8) & 0xFF) / 255.0f,
                (v & 0xFF) / 255.0f};
    return {((v >> 16) & 0xFF) / 255.0f, ((v >> 8) & 0xFF) / 255.0f, (v & 0xFF) / 255.0f, 1.0f};
}

Color Color::Lerp(Color a, Color b, float t) {
    t = Mathf::Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Matrix4x4 Matrix4x4::Perspective(float fovY, float aspect, float n, float f) {
    Matrix4x4 out;
    float c = 1.0f / std::tan(fovY * Mathf::Deg2Rad * 0.5f);
    // Clearing matters for m[3][3] too, which must be 0 so that w is z alone.
    for (auto& col : out.m)
        for (float& v : col)
            v = 0;
    out.m[0][0] = c / aspect;
    out.m[1][1] = c;
    // After the division by w, depth n maps to -1 and f to 1. n and f must differ.
    out.m[2][2] = (f + n) / (f - n);
    out.m[2][3] = 1.0f;
    out.m[3][2] = -2.0f * f * n / (f - n);
    return out;
}

// Maps each range to -1..1: with l = 0 and r = 800, x = 800 gives 2 - 1 = 1. Elements not set here
// keep their default Matrix4x4 values, and each pair of bounds must differ.
Matrix4x4 Matrix4x4::Ortho(float l, float r, float b, float t, float n, float f) {
    Matrix4x4 out;
    out.m[0][0] = 2 / (r - l);
    out.m[1][1] = 2 / (t - b);
    out.m[2][2] = 2 / (f - n);
    out.m[3][0] = -(r + l) / (r - l);
    out.m[3][1] = -(t + b) / (t - b);
    out.m[3][2] = -(f + n) / (f - n);
    return out;
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    Vector4 r = Multiply({p.x, p.y, p.z, 1});
    // Replaces a w near 0 so the division stays finite for ordinary points; the result is then
    // very large.
    float w = std::fabs(r.w) < 1e-12f ? 1e-12f : r.w;
    return {r.x / w, r.y / w, r.z / w};
}

// Builds the transposed cofactors and divides them by the determinant. Reading and writing use the
// same flat element order.
Matrix4x4 Matrix4x4::Inverse() const {
    const float* a = Data();
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Reuses four cofactors already computed, so they must be filled in first.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Matrix4x4 out;
    // A nearly singular matrix yields a default Matrix4x4 with no error. The limit is absolute: a
    // uniform scale of 1e-7 has determinant 1e-21 and falls under it.
    if (std::fabs(det) < 1e-20f) return out;
    float id = 1.0f / det;
    float* o = &out.m[0][0];
    for (int i = 0; i < 16; ++i)
        o[i] = inv[i] * id;
    return out;
}

} // namespace host
