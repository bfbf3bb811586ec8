#pragma once
// The drawing kit behind RenderSprite: a floating-point canvas, signed-distance shapes, periodic
// value noise and colour helpers. Internal to the art module.
//
// Coordinates are in sprite units: y runs down from 0 to 1 over the sprite's height and x from 0
// to its aspect over its width, so a shape drawn in units looks the same at every pixel size.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "art/render.h"

namespace art::draw {

struct Vec {
    float x = 0, y = 0;
};
constexpr Vec operator+(Vec a, Vec b) {
    return {a.x + b.x, a.y + b.y};
}
constexpr Vec operator-(Vec a, Vec b) {
    return {a.x - b.x, a.y - b.y};
}
constexpr Vec operator*(Vec a, float s) {
    return {a.x * s, a.y * s};
}
constexpr float Dot(Vec a, Vec b) {
    return a.x * b.x + a.y * b.y;
}
inline float Length(Vec a) {
    return std::sqrt(a.x * a.x + a.y * a.y);
}
// a rotated by angle radians (counter-clockwise on a y-down screen is clockwise).
inline Vec Rotate(Vec a, float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    return {a.x * c - a.y * s, a.x * s + a.y * c};
}

// A straight (not premultiplied) colour, channels 0..1.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;
};
constexpr Color Rgb(int r, int g, int b, float a = 1.0f) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a};
}
constexpr Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}
// Brightness scaled by k (alpha kept).
constexpr Color Shade(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}
constexpr Color WithAlpha(Color c, float a) {
    return {c.r, c.g, c.b, a};
}
constexpr float Clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}
constexpr float SmoothStep(float e0, float e1, float x) {
    float t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

// ---- signed distances (negative inside), in units ----

inline float Circle(Vec p, Vec c, float r) {
    return Length(p - c) - r;
}
// Box centred at c with half extents h and corner radius r.
inline float RoundBox(Vec p, Vec c, Vec h, float r) {
    float qx = std::fabs(p.x - c.x) - h.x + r;
    float qy = std::fabs(p.y - c.y) - h.y + r;
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}
// Stroke from a to b with half thickness r and round caps.
inline float Capsule(Vec p, Vec a, Vec b, float r) {
    Vec pa = p - a, ba = b - a;
    float dd = Dot(ba, ba);
    float h = dd > 0 ? Clamp01(Dot(pa, ba) / dd) : 0.0f;
    return Length(pa - ba * h) - r;
}
// Ring of radius r and half thickness t.
inline float Ring(Vec p, Vec c, float r, float t) {
    return std::fabs(Length(p - c) - r) - t;
}
// Triangle a, b, c (either winding).
float Triangle(Vec p, Vec a, Vec b, Vec c);
// Five-pointed star centred at c, point up, outer radius r, inner radius ratio k (0..1).
float Star5(Vec p, Vec c, float r, float k);
// Part of a ring from angle a0 to a1 (radians, y-down screen angles, a0 < a1), half thickness t,
// with round caps.
float Arc(Vec p, Vec c, float r, float a0, float a1, float t);

// ---- noise ----

// A hash of integers to 0..1, for per-plank or per-cell variation and noise lattices.
float Hash01(int x, int y, uint32_t seed);

// Smooth value noise in 0..1 that repeats every periodX lattice cells in x and periodY in y,
// so textures built from it tile seamlessly. With several octaves it is fractal noise: each
// octave has twice the frequency (and period) and half the weight of the one before. The
// lattice values are hashed once when the field is made, so sampling is a few table reads.
class NoiseField {
  public:
    NoiseField(int periodX, int periodY, int octaves, uint32_t seed);
    // The field at (x, y) in lattice units of the first octave.
    float operator()(float x, float y) const;

  private:
    struct Octave {
        int periodX, periodY;
        std::vector<float> values;  // periodX * periodY, row by row
        float Sample(float x, float y) const;
    };
    std::vector<Octave> octaves_;
    float norm_ = 1.0f;
};

// ---- canvas ----

// A premultiplied floating-point RGBA buffer that shapes are composited onto, turned into an
// Image at the end.
class Canvas {
  public:
    Canvas(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Pixels per unit (the height in pixels).
    float Scale() const { return scale_; }
    // Width in units.
    float Aspect() const { return static_cast<float>(width_) / scale_; }

    // Composites paint(p) over every pixel inside the shape sdf(p) < 0, anti-aliased over one
    // pixel or over feather units, whichever is wider. Only pixels whose centres lie in the
    // box [x0, x1] x [y0, y1] (units, grown by a pixel) are visited.
    //
    // sdf must not overstate the distance to the shape (exact distances, and their min and max,
    // qualify): the box is walked in blocks of 8 x 8 pixels, and a block whose centre is
    // farther from the shape than the block's half diagonal is skipped without a look at its
    // pixels. That keeps small shapes on large canvases cheap.
    template <class Sdf, class Paint>
    void Fill(float x0, float y0, float x1, float y1, Sdf&& sdf, Paint&& paint,
              float feather = 0.0f) {
        constexpr int kBlock = 8;
        UseBlendBuffer();
        const float inv = 1.0f / scale_;
        const float aa = std::max(inv, feather);
        const float reach = 0.5f * aa + 0.7072f * kBlock * inv;
        int px0 = std::max(0, static_cast<int>(std::floor(x0 * scale_)) - 1);
        int py0 = std::max(0, static_cast<int>(std::floor(y0 * scale_)) - 1);
        int px1 = std::min(width_, static_cast<int>(std::ceil(x1 * scale_)) + 1);
        int py1 = std::min(height_, static_cast<int>(std::ceil(y1 * scale_)) + 1);
        for (int by = py0; by < py1; by += kBlock) {
            for (int bx = px0; bx < px1; bx += kBlock) {
                Vec centre{(static_cast<float>(bx) + 0.5f * kBlock) * inv,
                           (static_cast<float>(by) + 0.5f * kBlock) * inv};
                if (sdf(centre) > reach) continue;
                int ey = std::min(py1, by + kBlock), ex = std::min(px1, bx + kBlock);
                for (int y = by; y < ey; ++y) {
                    float* row = &pixels_[(static_cast<size_t>(y) * width_) * 4];
                    for (int x = bx; x < ex; ++x) {
                        Vec p{(static_cast<float>(x) + 0.5f) * inv,
                              (static_cast<float>(y) + 0.5f) * inv};
                        float cover = Clamp01(0.5f - sdf(p) / aa);
                        if (cover <= 0.0f) continue;
                        Blend(row + x * 4, paint(p), cover);
                    }
                }
            }
        }
    }
    // Fill over the whole canvas.
    template <class Sdf, class Paint>
    void FillAll(Sdf&& sdf, Paint&& paint, float feather = 0.0f) {
        Fill(0, 0, Aspect(), 1.0f, sdf, paint, feather);
    }
    // Sets every pixel to paint(p), replacing what was there (full-bleed textures). Before any
    // Fill this writes the final bytes straight away, so textures and gradients skip the
    // floating-point buffer altogether.
    template <class P>
    void Paint(P&& paint) {
        const float inv = 1.0f / scale_;
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                Vec p{(static_cast<float>(x) + 0.5f) * inv, (static_cast<float>(y) + 0.5f) * inv};
                Color c = paint(p);
                size_t i = (static_cast<size_t>(y) * width_ + x) * 4;
                if (pixels_.empty()) {
                    uint8_t* px = &direct_.rgba[i];
                    px[0] = To8(c.r);
                    px[1] = To8(c.g);
                    px[2] = To8(c.b);
                    px[3] = To8(c.a);
                } else {
                    float* px = &pixels_[i];
                    px[0] = c.r * c.a;
                    px[1] = c.g * c.a;
                    px[2] = c.b * c.a;
                    px[3] = c.a;
                }
            }
        }
    }

    // The finished picture; the canvas is left empty.
    Image TakeImage();

  private:
    void Blend(float* px, Color c, float cover) {
        float a = Clamp01(c.a * cover);
        float k = 1.0f - a;
        px[0] = c.r * a + px[0] * k;
        px[1] = c.g * a + px[1] * k;
        px[2] = c.b * a + px[2] * k;
        px[3] = a + px[3] * k;
    }

    int width_;
    int height_;
    float scale_;
    static uint8_t To8(float v) { return static_cast<uint8_t>(Clamp01(v) * 255.0f + 0.5f); }
    // Moves what Paint wrote into the premultiplied buffer that Fill composites onto.
    void UseBlendBuffer();

    Image direct_;               // straight RGBA8, written by Paint until the first Fill
    std::vector<float> pixels_;  // premultiplied RGBA, from the first Fill on
};

// A paint of one colour.
struct Solid {
    Color c;
    Color operator()(Vec) const { return c; }
};

}  // namespace art::draw
