/*
 * Checks the easing curves both through EasingCurve and as free functions. The parameterised test
 * holds the rules common to the listed curves, and the plain tests check the shape of each one.
 * Shapes are sampled and compared with bounds, so a curve may be retuned within them.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/easing.h"

namespace plat {
namespace {

// The curve's own name, for the names of the cases below.
const char* EaseName(Ease e) {
    // There is no default label, so a compiler that warns about unhandled enum values will point
    // here when a curve is added.
    switch (e) {
        case Ease::SmoothInSmoothOut:
            return "SmoothInSmoothOut";
        case Ease::SmoothOut:
            return "SmoothOut";
        case Ease::BloopOut:
            return "BloopOut";
    }
    return "Unknown";
}

class EasingCurveTest : public ::testing::TestWithParam<Ease> {};

TEST_P(EasingCurveTest, StartsAtZeroEndsAtOneAndIsFlatOutside) {
    const EasingCurve curve{GetParam()};
    EXPECT_FLOAT_EQ(curve.Evaluate(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(1.0f), 1.0f);
    for (float t : {-5.0f, -1.0f, -0.001f}) EXPECT_FLOAT_EQ(curve.Evaluate(t), 0.0f) << t;
    // The camera samples up to 5 and relies on the value staying put.
    for (float t : {1.001f, 1.5f, 2.0f, 5.0f, 100.0f})
        EXPECT_FLOAT_EQ(curve.Evaluate(t), 1.0f) << t;
}

// A new curve gets the common checks only once it is listed here. Its EaseName text becomes part
// of the test name, which must be unique.
INSTANTIATE_TEST_SUITE_P(Curves, EasingCurveTest,
                         ::testing::Values(Ease::SmoothInSmoothOut, Ease::SmoothOut,
                                           Ease::BloopOut),
                         [](const auto& info) { return std::string(EaseName(info.param)); });

TEST(Easing, SmoothCurvesRiseMonotonicallyWithinTheUnitRange) {
    // bloopOut is left out because it goes above 1 and comes back down.
    for (auto* f : {&smoothInSmoothOut, &smoothOut}) {
        float previous = 0.0f;
        for (int i = 1; i <= 1000; ++i) {
            const float v = f(static_cast<float>(i) / 1000.0f);
            ASSERT_GE(v, previous) << i;
            ASSERT_LE(v, 1.0f) << i;
            previous = v;
        }
    }
}

TEST(Easing, SmoothInSmoothOutIsSlowAtBothEndsAndSymmetric) {
    EXPECT_LT(smoothInSmoothOut(0.1f), 0.1f);
    EXPECT_GT(smoothInSmoothOut(0.9f), 0.9f);
    for (float t : {0.1f, 0.25f, 0.4f}) {
        // Symmetry about the middle means that the values at 0.25 and 0.75 add up to 1.
        EXPECT_NEAR(smoothInSmoothOut(t) + smoothInSmoothOut(1.0f - t), 1.0f, 1e-6f) << t;
    }
}

TEST(Easing, SmoothOutLeadsLinearProgress) {
    for (float t : {0.1f, 0.3f, 0.5f, 0.9f}) EXPECT_GT(smoothOut(t), t) << t;
}

TEST(Easing, BloopOutOvershootsALittleThenSettles) {
    float peak = 0.0f;
    float peakAt = 0.0f;
    for (int i = 0; i <= 1000; ++i) {
        const float t = static_cast<float>(i) / 1000.0f;
        if (bloopOut(t) > peak) {
            peak = bloopOut(t);
            peakAt = t;
        }
    }
    // The overshoot must stay between 5 and 15 percent, with its peak in the middle part of the
    // curve.
    EXPECT_GT(peak, 1.05f);
    EXPECT_LT(peak, 1.15f);
    EXPECT_GT(peakAt, 0.4f);
    EXPECT_LT(peakAt, 0.9f);
    // It comes back down to 1 smoothly: just before the end it is still above 1.
    EXPECT_GT(bloopOut(0.99f), 1.0f);
    EXPECT_GT(bloopOut(0.1f), 0.1f);  // an ease-out: fast start
}

}  // namespace
}  // namespace plat
