/*
 * Pins down curve evaluation and key storage. Between two keys the value follows a cubic Hermite
 * segment shaped by their tangents, and outside the keys the nearest end value is held. Adding a
 * key keeps the list ordered by time.
 */
#include "kit/AnimationCurve.h"

#include <gtest/gtest.h>

#include <limits>

using Quokka::Utils::AnimationCurve;
using Quokka::Utils::Keyframe;

TEST(AnimationCurve, HermiteSegmentsAndHeldEnds) {
    const float inf = std::numeric_limits<float>::infinity();
    // The leaderboard's default: flat tangents from (0, 5000) to (15000, 8).
    const AnimationCurve rank = AnimationCurve::EaseInOut(0, 5000, 15000, 8);
    // Three keys added out of order, the middle one a peak.
    const AnimationCurve peak({{2, 0}, {0, 0}, {1, 10}});
    // A slope leaving the first key: 0 + h10 * dt * 2 + h01 * 1 at u = 0.5, dt = 2.
    const AnimationCurve sloped({{0, 0, 0, 2}, {2, 1, 0, 0}});
    // The infinite tangent turns the segment into a step: 3 is held right up to the key at 1.
    const AnimationCurve stepped({{0, 3, 0, inf}, {1, 7, 0, 0}});
    struct Case {
        const char* name;
        // A reference is enough even for the curves made inside the table, because brace
        // initialisation keeps those temporaries alive as long as the array.
        const AnimationCurve& curve;
        float time, value;
    };
    const Case cases[] = {
        {"rank at 0", rank, 0, 5000},
        {"rank before the first key", rank, -10, 5000},
        {"rank at the middle: smoothstep 1/2", rank, 7500, 2504},
        {"rank at a quarter: 5000 - 4992 * 0.15625", rank, 3750, 4220},
        {"rank at the end", rank, 15000, 8},
        {"rank after the last key", rank, 1e9f, 8},
        {"peak, first segment", peak, 0.5f, 5},
        {"peak, on the middle key", peak, 1, 10},
        {"peak, second segment", peak, 1.5f, 5},
        {"tangents count", sloped, 1, 1},
        {"linear", AnimationCurve::Linear(0, 0, 10, 20), 2.5f, 5},
        {"an infinite tangent steps", stepped, 0.99f, 3},
        {"an empty curve", AnimationCurve(), 4, 0},
        {"one key", AnimationCurve({{5, 9}}), 0, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The tolerance grows with the value: about 5 at 5000, but 0.001 at 0.
        EXPECT_NEAR(c.curve.Evaluate(c.time), c.value, 1e-3f * (1 + std::abs(c.value)));
    }
}

TEST(AnimationCurve, KeysStaySortedAndATimeHeldIsReplaced) {
    AnimationCurve c;
    EXPECT_EQ(c.AddKey({2, 1}), 0);
    // The index returned is the place after sorting: time 0 goes in front of time 2 and gets 0.
    // The next call finds time 2 at index 1 and replaces its value there.
    EXPECT_EQ(c.AddKey({0, 4}), 0);
    EXPECT_EQ(c.AddKey({2, 6}), 1);
    ASSERT_EQ(c.Keys().size(), 2u);
    EXPECT_EQ(c.Keys()[0].time, 0);
    EXPECT_EQ(c.Keys()[1].value, 6);
    EXPECT_EQ(c.Evaluate(5), 6);
}
