/*
 * Checks the easing kinds against a table of values at a quarter, half and three quarters, along
 * with exact end points, scaling into a range and pinning outside it. The same table is held
 * against the host's tween easings, so a kind gives the same curve whether it is evaluated
 * directly or handed to a tween. Kinds outside the enum fall back to linear.
 */
#include "kit/EasingFunction.h"

#include "host/core/Log.h"

#include <gtest/gtest.h>

using Quokka::Utils::EasingFunction;
using Ease = EasingFunction::Ease;

static_assert(static_cast<int>(Ease::EaseOutQuad) == 1,
              "stored kinds are numbers; 1 is the quadratic ease-out");

TEST(EasingFunction, EndPointsAndInnerPoints) {
    struct Case {
        const char* name;
        Ease ease;
        // Values for a range of 0 to 1. EaseInQuad at a quarter is 0.25 * 0.25 = 0.0625, and
        // EaseOutQuad is its mirror, 1 - 0.75 * 0.75 = 0.4375. Back, elastic and spring kinds may
        // leave the range on the way, as EaseOutBack does with 1.087697 at the half.
        float quarter, half, threeQuarters;
    };
    const Case cases[] = {
        {"EaseInQuad", Ease::EaseInQuad, 0.062500f, 0.250000f, 0.562500f},
        {"EaseOutQuad", Ease::EaseOutQuad, 0.437500f, 0.750000f, 0.937500f},
        {"EaseInOutQuad", Ease::EaseInOutQuad, 0.125000f, 0.500000f, 0.875000f},
        {"EaseInCubic", Ease::EaseInCubic, 0.015625f, 0.125000f, 0.421875f},
        {"EaseOutCubic", Ease::EaseOutCubic, 0.578125f, 0.875000f, 0.984375f},
        {"EaseInOutCubic", Ease::EaseInOutCubic, 0.062500f, 0.500000f, 0.937500f},
        {"EaseInQuart", Ease::EaseInQuart, 0.003906f, 0.062500f, 0.316406f},
        {"EaseOutQuart", Ease::EaseOutQuart, 0.683594f, 0.937500f, 0.996094f},
        {"EaseInOutQuart", Ease::EaseInOutQuart, 0.031250f, 0.500000f, 0.968750f},
        {"EaseInQuint", Ease::EaseInQuint, 0.000977f, 0.031250f, 0.237305f},
        {"EaseOutQuint", Ease::EaseOutQuint, 0.762695f, 0.968750f, 0.999023f},
        {"EaseInOutQuint", Ease::EaseInOutQuint, 0.015625f, 0.500000f, 0.984375f},
        {"EaseInSine", Ease::EaseInSine, 0.076120f, 0.292893f, 0.617317f},
        {"EaseOutSine", Ease::EaseOutSine, 0.382683f, 0.707107f, 0.923880f},
        {"EaseInOutSine", Ease::EaseInOutSine, 0.146447f, 0.500000f, 0.853553f},
        {"EaseInExpo", Ease::EaseInExpo, 0.005524f, 0.031250f, 0.176777f},
        {"EaseOutExpo", Ease::EaseOutExpo, 0.823223f, 0.968750f, 0.994476f},
        {"EaseInOutExpo", Ease::EaseInOutExpo, 0.015625f, 0.500000f, 0.984375f},
        {"EaseInCirc", Ease::EaseInCirc, 0.031754f, 0.133975f, 0.338562f},
        {"EaseOutCirc", Ease::EaseOutCirc, 0.661438f, 0.866025f, 0.968246f},
        {"EaseInOutCirc", Ease::EaseInOutCirc, 0.066987f, 0.500000f, 0.933013f},
        {"Linear", Ease::Linear, 0.250000f, 0.500000f, 0.750000f},
        {"Spring", Ease::Spring, 0.663337f, 1.051016f, 0.986345f},
        {"EaseInBounce", Ease::EaseInBounce, 0.027344f, 0.234375f, 0.527344f},
        {"EaseOutBounce", Ease::EaseOutBounce, 0.472656f, 0.765625f, 0.972656f},
        {"EaseInOutBounce", Ease::EaseInOutBounce, 0.117188f, 0.500000f, 0.882812f},
        {"EaseInBack", Ease::EaseInBack, -0.064137f, -0.087698f, 0.182590f},
        {"EaseOutBack", Ease::EaseOutBack, 0.817410f, 1.087697f, 1.064137f},
        {"EaseInOutBack", Ease::EaseInOutBack, -0.099682f, 0.500000f, 1.099682f},
        {"EaseInElastic", Ease::EaseInElastic, -0.005524f, -0.015625f, 0.088388f},
        {"EaseOutElastic", Ease::EaseOutElastic, 0.911612f, 1.015625f, 1.005524f},
        {"EaseInOutElastic", Ease::EaseInOutElastic, 0.011969f, 0.500000f, 0.988031f},
    };
    // A kind added to the enum's count without a row here stops the build.
    static_assert(sizeof(cases) / sizeof(cases[0]) == EasingFunction::Count);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Exact, not near: the bare formula of EaseInExpo, 2 to the power 10 * (t - 1), would give
        // about 0.00098 at 0, so the ends must be met by more than the formula.
        EXPECT_EQ(EasingFunction::Evaluate(c.ease, 0, 1, 0), 0.0f);
        EXPECT_EQ(EasingFunction::Evaluate(c.ease, 0, 1, 1), 1.0f);
        // The table has six decimals, so 2e-6 covers its rounding and a little float error. The
        // scaled check further down spans 20 and allows 20 times as much.
        EXPECT_NEAR(EasingFunction::Evaluate(c.ease, 0, 1, 0.25f), c.quarter, 2e-6f);
        EXPECT_NEAR(EasingFunction::Evaluate(c.ease, 0, 1, 0.5f), c.half, 2e-6f);
        EXPECT_NEAR(EasingFunction::Evaluate(c.ease, 0, 1, 0.75f), c.threeQuarters, 2e-6f);
        // Scaled into any range, and pinned outside the progress range.
        EXPECT_NEAR(EasingFunction::Evaluate(c.ease, 10, 30, 0.5f), 10 + 20 * c.half, 4e-5f);
        // Without pinning, the linear kind would run on to 10 + 20 * 1.5 = 40 here and to 0 in the
        // next check.
        EXPECT_EQ(EasingFunction::GetEasingFunction(c.ease)(10, 30, 1.5f), 30.0f);
        EXPECT_EQ(EasingFunction::GetEasingFunction(c.ease)(10, 30, -0.5f), 10.0f);
        EXPECT_NEAR(host::Easing::Evaluate(EasingFunction::ToTweenEase(c.ease), 0.25f), c.quarter, 2e-6f);
    }
}

TEST(EasingFunction, UnknownKindIsLinearWithAWarning) {
    // Must exist before the calls below so that it catches their warning.
    host::LogCapture log;
    // Linear from 0 to 2 at a quarter gives 0.5. Both sides of the enum's range are tried, 40 here
    // and -1 for the tween mapping.
    EXPECT_FLOAT_EQ(EasingFunction::Evaluate(static_cast<Ease>(40), 0, 2, 0.25f), 0.5f);
    EXPECT_EQ(EasingFunction::ToTweenEase(static_cast<Ease>(-1)), host::Ease::Linear);
    EXPECT_TRUE(log.Has(host::LogLevel::Warning, "Unknown easing kind 40; linear is used."));
}
