#include "host/core/Math.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace host;

namespace {

TEST(Mathf, RoundHalfToEven) {
    // Ties go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4; the last two cases lie just
    // off a tie. -0 compares equal to 0, so the sign of a zero result is not checked.
    struct Case {
        double in, out;
    } cases[] = {{0.5, 0},   {1.5, 2},   {2.5, 2},    {3.5, 4},   {-0.5, -0},
                 {-1.5, -2}, {-2.5, -2}, {2.4999, 2}, {2.5001, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Mathf::RoundHalfToEven(c.in), c.out);
    }
    EXPECT_EQ(Mathf::RoundToInt(4.5f), 4);
    EXPECT_EQ(Mathf::RoundToInt(5.5f), 6);
}

TEST(Quaternion, EulerAppliesZThenXThenY) {
    // A vector along z, rolled about z (no change), pitched 90 about x (points down), then yawed.
    Vector3 v = Quaternion::Euler(90, 90, 0) * Vector3::forward();
    EXPECT_EQ(v, Vector3(0, -1, 0));
    // Yaw 90 turns forward to the right in a left-handed frame.
    EXPECT_EQ(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
    // z first: roll 90 sends right to up; then yaw 90 leaves up alone.
    EXPECT_EQ(Quaternion::Euler(0, 90, 90) * Vector3::right(), Vector3::up());
}

TEST(Quaternion, EulerIsTheProductOfItsThreeTurnsToTheBit) {
    // Posed figures and level cameras go through Euler every frame; what it returns reaches the
    // trace, so its short cuts must change no bit of the plain product.
    const Vector3 cases[] = {{0, 0, 0},          {-0.0f, 0, -0.0f},    {90, 0, 0},     {0, -42.5f, 0},
                             {0, 0, 1e-40f},     {-80, 0, 8},          {38.4f, 0, -8}, {359.9f, 720, -1080},
                             {1e-7f, -1e-7f, 0}, {150, -20.25f, 33.3f}};
    for (Vector3 e : cases) {
        SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
        const Quaternion plain = Quaternion::AngleAxis(e.y, Vector3::up()) *
                                 Quaternion::AngleAxis(e.x, Vector3::right()) *
                                 Quaternion::AngleAxis(e.z, Vector3::forward());
        const Quaternion fast = Quaternion::Euler(e);
        EXPECT_EQ(std::memcmp(&plain, &fast, sizeof plain), 0);
    }
}

TEST(Quaternion, EulerAnglesRoundTrip) {
    // Angles come back between 0 and 360: a pitch of 350 must not return as -10. The pitches stay
    // away from 90 and 270, where yaw and roll turn about the same axis and cannot be told apart.
    Vector3 cases[] = {{10, 20, 30}, {0, 270, 0}, {45, 0, 300}, {350, 10, 5}};
    for (Vector3 e : cases) {
        SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
        Vector3 back = Quaternion::Euler(e).EulerAngles();
        EXPECT_NEAR(back.x, e.x, 1e-3);
        EXPECT_NEAR(back.y, e.y, 1e-3);
        EXPECT_NEAR(back.z, e.z, 1e-3);
    }
}

TEST(Quaternion, LookRotationFacesTheDirection) {
    // Includes straight up and almost straight down, where the direction is parallel or nearly
    // parallel to the usual up vector.
    Vector3 dirs[] = {{1, 0, 0}, {0, 0, -1}, {1, 1, 1}, {0, 1, 0}, {0, -1, 0.001f}};
    for (Vector3 d : dirs) {
        Quaternion q = Quaternion::LookRotation(d);
        EXPECT_EQ(q * Vector3::forward(), d.Normalized());
    }
    Quaternion q = Quaternion::LookRotation({1, 0, 0});
    EXPECT_EQ(q * Vector3::up(), Vector3::up());
}

TEST(Quaternion, SlerpAndLerpMeetAtTheEnds) {
    Quaternion a = Quaternion::Euler(0, 0, 0), b = Quaternion::Euler(0, 90, 0);
    EXPECT_EQ(Quaternion::Slerp(a, b, 0), a);
    EXPECT_EQ(Quaternion::Slerp(a, b, 1), b);
    EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Slerp(a, b, 0.5f)), 45.0f, 1e-3);
    EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Lerp(a, b, 0.5f)), 45.0f, 1e-2);
}

TEST(Matrix4x4, InverseUndoesTrs) {
    Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {2, 2, 2});
    Vector3 p{4, -5, 6};
    EXPECT_EQ(m.Inverse().MultiplyPoint3x4(m.MultiplyPoint3x4(p)), p);
}

TEST(Mathf, AnglesWrap) {
    // The shorter way from 350 to 10 runs through 360, so the difference is +20, not -340.
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10, 350), -20);
    // Half of +20 added to 350 gives 360; the result is not wrapped back to 0.
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350, 10, 0.5f), 360);
}

} // namespace
