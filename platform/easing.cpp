#include "platform/easing.h"

namespace plat {

namespace {

// Progress held to [0, 1], so every curve is flat outside it.
float Clamp01(float t) {
    return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
}

}  // namespace

float smoothInSmoothOut(float t) {
    t = Clamp01(t);
    return t * t * (3.0f - 2.0f * t);
}

float smoothOut(float t) {
    t = Clamp01(t);
    const float u = 1.0f - t;
    return 1.0f - u * u;
}

float bloopOut(float t) {
    // "Back" ease-out: 1 + (s + 1) u^3 + s u^2 with u = t - 1. With s = 1.70158 it peaks at
    // about 1.1 and its slope at t = 1 is zero, so the pop settles without a jolt.
    constexpr float s = 1.70158f;
    t = Clamp01(t);
    const float u = t - 1.0f;
    return 1.0f + (s + 1.0f) * u * u * u + s * u * u;
}

float EasingCurve::Evaluate(float t) const {
    switch (kind) {
        case Ease::SmoothInSmoothOut:
            return smoothInSmoothOut(t);
        case Ease::SmoothOut:
            return smoothOut(t);
        case Ease::BloopOut:
            return bloopOut(t);
    }
    return smoothInSmoothOut(t);
}

}  // namespace plat
