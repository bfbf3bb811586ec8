/*
 * Measures shapes, makes repeating noise and holds the pixels of a drawing. The shape functions
 * return signed distances, negative inside and positive outside. A canvas starts with 8-bit
 * straight-alpha pixels and can switch to a float buffer with colour multiplied by alpha; whether
 * that buffer is empty tells which of the two holds the picture when TakeImage hands it over.
 */
#include "art/canvas.h"

#include <numbers>
#include <utility>

namespace art::draw {

// Takes the nearest point on each edge for the distance; s cancels the winding, so corners may
// come in either order. For (0,0), (4,0), (0,4) the point (1,1) gives -1. Corners must differ, as
// each edge's squared length is a divisor.
float Triangle(Vec p, Vec p0, Vec p1, Vec p2) {
    Vec e0 = p1 - p0, e1 = p2 - p1, e2 = p0 - p2;
    Vec v0 = p - p0, v1 = p - p1, v2 = p - p2;
    Vec q0 = v0 - e0 * Clamp01(Dot(v0, e0) / Dot(e0, e0));
    Vec q1 = v1 - e1 * Clamp01(Dot(v1, e1) / Dot(e1, e1));
    Vec q2 = v2 - e2 * Clamp01(Dot(v2, e2) / Dot(e2, e2));
    float s = (e0.x * e2.y - e0.y * e2.x) < 0 ? -1.0f : 1.0f;
    float d = std::min({Dot(q0, q0), Dot(q1, q1), Dot(q2, q2)});
    float side = std::min({s * (v0.x * e0.y - v0.y * e0.x), s * (v1.x * e1.y - v1.y * e1.x),
                           s * (v2.x * e2.y - v2.y * e2.x)});
    return side < 0 ? std::sqrt(d) : -std::sqrt(d);
}

float Star5(Vec p, Vec c, float r, float k) {
    // Fold the plane into one tenth of the star, then measure to its edge. Worked in y-up
    // coordinates with the point up.
    const Vec k1{0.809016994f, -0.587785252f};
    const Vec k2{-k1.x, k1.y};
    Vec q{std::fabs(p.x - c.x), c.y - p.y};
    q = q - k1 * (2.0f * std::max(Dot(k1, q), 0.0f));
    q = q - k2 * (2.0f * std::max(Dot(k2, q), 0.0f));
    q.x = std::fabs(q.x);
    q.y -= r;
    // One edge runs from the tip, now at the origin, to the notch at ba * r. k is the notch's
    // share of the radius: with r 10 and k 0.5 it lies 5 from the centre.
    Vec ba = Vec{-k1.y, k1.x} * k - Vec{0, 1};
    float h = std::clamp(Dot(q, ba) / Dot(ba, ba), 0.0f, r);
    float sign = (q.y * ba.x - q.x * ba.y) < 0 ? -1.0f : 1.0f;
    return Length(q - ba * h) * sign;
}

float Arc(Vec p, Vec c, float r, float a0, float a1, float t) {
    constexpr float kPi = std::numbers::pi_v<float>;
    Vec d = p - c;
    float mid = 0.5f * (a0 + a1), half = 0.5f * (a1 - a0);
    float off = std::atan2(d.y, d.x) - mid;
    // Wraps the angle into -pi to pi, so an arc may cross the seam of atan2. For an arc from 3 to
    // 4, a point at -2.8 is off by -6.3, which becomes about -0.02 and counts as within.
    off = std::remainder(off, 2.0f * kPi);
    if (std::fabs(off) <= half) return std::fabs(Length(d) - r) - t;
    // Beyond the span the nearer end point counts, which rounds the ends with radius t.
    Vec e0 = c + Vec{std::cos(a0), std::sin(a0)} * r;
    Vec e1 = c + Vec{std::cos(a1), std::sin(a1)} * r;
    return std::min(Length(p - e0), Length(p - e1)) - t;
}

float Hash01(int x, int y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 0x8da6b343u ^ static_cast<uint32_t>(y) * 0xd8163841u ^
                 seed * 0xcb1ab31fu;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    // Keeps the top 24 bits, which a float holds exactly, so the result stays below 1.
    return static_cast<float>(h >> 8) * (1.0f / 16777216.0f);
}

namespace {

// floor() for the ranges noise is sampled at, without a library call.
inline int FloorInt(float v) {
    // The cast drops the fraction towards zero: -1.5 gives -1, which the next line lowers to -2.
    int i = static_cast<int>(v);
    return v < static_cast<float>(i) ? i - 1 : i;
}

inline int Wrap(int v, int period) {
    if (v >= 0 && v < period) return v;
    // The remainder keeps the sign of v: -1 with period 4 gives -1, moved up to 3.
    int m = v % period;
    return m < 0 ? m + period : m;
}

}  // namespace

NoiseField::NoiseField(int periodX, int periodY, int octaves, uint32_t seed) {
    float weight = 0.5f, total = 0.0f;
    for (int o = 0; o < octaves; ++o) {
        Octave oct{periodX, periodY, {}};
        oct.values.resize(static_cast<size_t>(periodX) * periodY);
        uint32_t s = seed + static_cast<uint32_t>(o) * 101u;
        for (int y = 0; y < periodY; ++y) {
            for (int x = 0; x < periodX; ++x) {
                oct.values[static_cast<size_t>(y) * periodX + x] = Hash01(x, y, s) * weight;
            }
        }
        octaves_.push_back(std::move(oct));
        total += weight;
        weight *= 0.5f;
        periodX *= 2;
        periodY *= 2;
    }
    // Three octaves weigh 0.5 + 0.25 + 0.125 = 0.875; dividing by that brings the sum back to the
    // range 0 to 1.
    norm_ = total > 0 ? 1.0f / total : 1.0f;
}

float NoiseField::Octave::Sample(float x, float y) const {
    int ix = FloorInt(x), iy = FloorInt(y);
    float fx = x - static_cast<float>(ix), fy = y - static_cast<float>(iy);
    // These weights flatten out at grid points, so neighbouring cells join without a crease.
    float u = fx * fx * (3 - 2 * fx), v = fy * fy * (3 - 2 * fy);
    int x0 = Wrap(ix, periodX), x1 = Wrap(ix + 1, periodX);
    const float* r0 = &values[static_cast<size_t>(Wrap(iy, periodY)) * periodX];
    const float* r1 = &values[static_cast<size_t>(Wrap(iy + 1, periodY)) * periodX];
    float top = r0[x0] + (r0[x1] - r0[x0]) * u;
    float bottom = r1[x0] + (r1[x1] - r1[x0]) * u;
    return top + (bottom - top) * v;
}

float NoiseField::operator()(float x, float y) const {
    float sum = 0.0f;
    for (const Octave& o : octaves_) {
        // Coordinates double along with each octave's periods, so the whole field repeats at the
        // first octave's period.
        sum += o.Sample(x, y);
        x *= 2;
        y *= 2;
    }
    return sum * norm_;
}

Canvas::Canvas(int width, int height)
    : width_(width), height_(height), scale_(static_cast<float>(height)) {
    direct_.width = width;
    direct_.height = height;
    direct_.rgba.assign(static_cast<size_t>(width) * height * 4, 0);
}

// Later calls do nothing, so what was blended is kept.
void Canvas::UseBlendBuffer() {
    if (!pixels_.empty()) return;
    pixels_.resize(direct_.rgba.size());
    for (size_t i = 0; i < pixels_.size(); i += 4) {
        float a = direct_.rgba[i + 3] / 255.0f;
        for (size_t c = 0; c < 3; ++c) pixels_[i + c] = direct_.rgba[i + c] / 255.0f * a;
        pixels_[i + 3] = a;
    }
}

Image Canvas::TakeImage() {
    if (pixels_.empty()) return std::move(direct_);
    Image& img = direct_;
    for (size_t i = 0; i < pixels_.size(); i += 4) {
        float a = pixels_[i + 3];
        // Fully clear pixels hold no colour to recover, and dividing by their alpha would fail.
        if (a <= 0.0f) {
            img.rgba[i] = img.rgba[i + 1] = img.rgba[i + 2] = img.rgba[i + 3] = 0;
            continue;
        }
        float inv = 1.0f / a;
        img.rgba[i] = To8(pixels_[i] * inv);
        img.rgba[i + 1] = To8(pixels_[i + 1] * inv);
        img.rgba[i + 2] = To8(pixels_[i + 2] * inv);
        img.rgba[i + 3] = To8(a);
    }
    pixels_.clear();
    return std::move(direct_);
}

}  // namespace art::draw
