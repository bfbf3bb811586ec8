#pragma once
// The easing curves the scenes shape their animations with. Each maps progress t to a value
// that is 0 at t = 0 and 1 at t = 1, and holds those values outside [0, 1]: callers run t past
// 1 (the camera samples smoothOut up to 5) and rely on it staying 1.

#include <cstdint>

namespace plat {

// Ease in and out (smoothstep): slow start, slow end, symmetric about (0.5, 0.5); panel slides.
float smoothInSmoothOut(float t);
// Ease out (quadratic): fast start, slow end, never above 1; glides and camera moves.
float smoothOut(float t);
// Ease out that overshoots to about 1.1 near t = 0.6 and settles back to 1 at t = 1; pop-ups.
float bloopOut(float t);

enum class Ease : uint8_t { SmoothInSmoothOut, SmoothOut, BloopOut };

// A curve as a value, so a scene can hold "its" curve in a field and evaluate it later.
struct EasingCurve {
    Ease kind = Ease::SmoothInSmoothOut;
    float Evaluate(float t) const;
};

}  // namespace plat
