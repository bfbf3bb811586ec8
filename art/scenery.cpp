// Table backgrounds, the screen vignette and the mode titles (lettered with a small stroke
// alphabet, since the art module draws without fonts).

#include <array>
#include <string_view>
#include <vector>

#include "art/painters.h"
#include "art/sprites.h"

namespace art::draw {
namespace {

constexpr float kTau = 6.2831853f;

// Felt: a fine fibre grain over a slow mottle, both repeating with the tile.
struct Felt {
    Color base;
    NoiseField fibre, mottle;
    Felt(Color c, uint32_t seed) : base(c), fibre(48, 48, 2, seed), mottle(4, 4, 3, seed + 50) {}
    Color operator()(Vec p) const {
        float f = fibre(p.x * 48, p.y * 48), m = mottle(p.x * 4, p.y * 4);
        return Shade(base, 0.86f + 0.2f * m + 0.16f * (f - 0.5f));
    }
};

// Four planks per tile, each with its own shade, grain and one end joint.
struct Planks {
    static constexpr int kPlanks = 4;
    NoiseField warp{3, 8, 3, 300}, streak{6, 90, 1, 400};
    Color operator()(Vec p) const {
        float fy = p.y * kPlanks;
        int plank = std::min(static_cast<int>(fy), kPlanks - 1);
        float v = fy - static_cast<float>(plank);
        float tone = Hash01(plank, 0, 77);
        float joint = Hash01(plank, 1, 77);
        Color light = Mix(Rgb(196, 142, 88), Rgb(176, 118, 66), tone);
        Color dark = Mix(Rgb(150, 98, 54), Rgb(128, 80, 42), tone);
        float w = warp(p.x * 3, v + static_cast<float>(plank) * 1.7f);
        float grain = 0.5f + 0.5f * std::sin((v * 3.0f + w * 2.5f) * kTau);
        float st = streak(p.x * 6, p.y * 90);
        Color c = Mix(light, dark, 0.15f + 0.5f * grain * grain + 0.3f * st);
        float seam = std::min(v, 1.0f - v);
        float dx = std::fabs(p.x - joint);
        dx = std::min(dx, 1.0f - dx);
        float k = 0.45f + 0.55f * SmoothStep(0.0f, 0.035f, seam);
        k *= 0.45f + 0.55f * SmoothStep(0.0f, 0.008f, dx);
        return Shade(c, k);
    }
};

struct Slate {
    NoiseField stone{6, 6, 5, 900}, strata{2, 14, 3, 901}, speck{120, 120, 1, 902};
    Color operator()(Vec p) const {
        float n = stone(p.x * 6, p.y * 6);
        float st = strata(p.x * 2, p.y * 14);
        float sp = speck(p.x * 120, p.y * 120);
        Color c = Mix(Rgb(36, 41, 48), Rgb(72, 80, 90), n);
        return Shade(c, 0.92f + 0.12f * st + 0.06f * (sp - 0.5f));
    }
};

// Burgundy leather pressed with a diamond lattice.
struct Burgundy {
    NoiseField grain{16, 16, 3, 1200};
    Color operator()(Vec p) const {
        float qx = p.x * 4 - std::floor(p.x * 4) - 0.5f;
        float qy = p.y * 4 - std::floor(p.y * 4) - 0.5f;
        float diamond = std::fabs(qx) + std::fabs(qy);
        float groove = 1.0f - SmoothStep(0.0f, 0.035f, std::fabs(diamond - 0.42f));
        float dot = 1.0f - SmoothStep(0.05f, 0.08f, diamond);
        float n = grain(p.x * 16, p.y * 16);
        Color c = Shade(Rgb(116, 22, 42), 0.88f + 0.2f * n);
        c = Mix(c, Rgb(150, 48, 66), 0.55f * groove);
        return Mix(c, Rgb(176, 120, 70), 0.7f * dot);
    }
};

// Sand combed by the wind into ripples.
struct Sand {
    NoiseField warp{3, 3, 3, 1500}, grain{140, 140, 1, 1501}, mottle{5, 5, 2, 1502};
    Color operator()(Vec p) const {
        float w = warp(p.x * 3, p.y * 3);
        float ripple = std::sin((p.y * 8 + w * 2.2f) * kTau);
        float g = grain(p.x * 140, p.y * 140);
        float m = mottle(p.x * 5, p.y * 5);
        Color c = Mix(Rgb(228, 204, 156), Rgb(204, 174, 120), m);
        return Shade(c, 0.95f + 0.06f * ripple + 0.1f * (g - 0.5f));
    }
};

// ---- stroke alphabet for the titles ----

// One letter: polylines in a box one unit high and `width` wide, y down.
struct Glyph {
    char ch;
    float width;
    std::vector<std::vector<Vec>> strokes;
};

// Points along an ellipse from angle a0 to a1 (radians, y down), joined by short segments.
std::vector<Vec> ArcPoints(Vec c, float rx, float ry, float a0, float a1) {
    // About 36 segments to a full turn: smooth at title sizes, few enough to stay quick.
    const int steps = std::max(6, static_cast<int>(std::fabs(a1 - a0) * 5.7f));
    std::vector<Vec> pts;
    for (int i = 0; i <= steps; ++i) {
        float a = a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(steps);
        pts.push_back(Vec{c.x + rx * std::cos(a), c.y + ry * std::sin(a)});
    }
    return pts;
}

std::vector<Vec> Join(std::vector<Vec> a, const std::vector<Vec>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<Glyph>& Alphabet() {
    constexpr float kPi = 3.14159265f;
    static const std::vector<Glyph> glyphs = [] {
        std::vector<Glyph> g;
        g.push_back(
            {'A', 0.72f, {{{0, 1}, {0.36f, 0}, {0.72f, 1}}, {{0.14f, 0.64f}, {0.58f, 0.64f}}}});
        g.push_back({'B',
                     0.66f,
                     {{{0, 0}, {0, 1}},
                      Join(Join({{0, 0}, {0.34f, 0}},
                                ArcPoints({0.34f, 0.25f}, 0.25f, 0.25f, -kPi / 2, kPi / 2)),
                           {{0, 0.5f}}),
                      Join(Join({{0, 0.5f}, {0.38f, 0.5f}},
                                ArcPoints({0.38f, 0.75f}, 0.27f, 0.25f, -kPi / 2, kPi / 2)),
                           {{0, 1}})}});
        g.push_back({'C', 0.7f, {ArcPoints({0.42f, 0.5f}, 0.42f, 0.5f, 0.25f * kPi, 1.75f * kPi)}});
        g.push_back({'D',
                     0.74f,
                     {Join(Join({{0, 1}, {0, 0}, {0.28f, 0}},
                                ArcPoints({0.28f, 0.5f}, 0.46f, 0.5f, -kPi / 2, kPi / 2)),
                           {{0, 1}})}});
        g.push_back(
            {'E', 0.56f, {{{0.56f, 0}, {0, 0}, {0, 1}, {0.56f, 1}}, {{0, 0.5f}, {0.46f, 0.5f}}}});
        g.push_back({'F', 0.56f, {{{0.56f, 0}, {0, 0}, {0, 1}}, {{0, 0.5f}, {0.46f, 0.5f}}}});
        g.push_back({'I', 0.0f, {{{0, 0}, {0, 1}}}});
        g.push_back(
            {'K', 0.62f, {{{0, 0}, {0, 1}}, {{0.62f, 0}, {0, 0.6f}}, {{0.2f, 0.44f}, {0.64f, 1}}}});
        g.push_back({'L', 0.54f, {{{0, 0}, {0, 1}, {0.54f, 1}}}});
        g.push_back({'O', 0.84f, {ArcPoints({0.42f, 0.5f}, 0.42f, 0.5f, 0, 2 * kPi)}});
        g.push_back({'R',
                     0.64f,
                     {Join(Join({{0, 1}, {0, 0}, {0.34f, 0}},
                                ArcPoints({0.34f, 0.26f}, 0.27f, 0.26f, -kPi / 2, kPi / 2)),
                           {{0, 0.52f}}),
                      {{0.3f, 0.52f}, {0.66f, 1}}}});
        g.push_back({'S',
                     0.62f,
                     {Join(ArcPoints({0.31f, 0.25f}, 0.29f, 0.25f, -0.1f * kPi, -1.5f * kPi),
                           ArcPoints({0.31f, 0.75f}, 0.31f, 0.25f, -0.5f * kPi, 0.9f * kPi))}});
        g.push_back({'V', 0.72f, {{{0, 0}, {0.36f, 1}, {0.72f, 0}}}});
        g.push_back({'W', 0.96f, {{{0, 0}, {0.22f, 1}, {0.48f, 0.28f}, {0.74f, 1}, {0.96f, 0}}}});
        return g;
    }();
    return glyphs;
}

const Glyph* FindGlyph(char ch) {
    for (const Glyph& g : Alphabet()) {
        if (g.ch == ch) return &g;
    }
    return nullptr;
}

constexpr float kLetterGap = 0.3f;  // between letters, in letter heights
constexpr float kSpaceWidth = 0.45f;

float TextWidth(std::string_view text) {
    float w = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const Glyph* g = FindGlyph(text[i]);
        w += g ? g->width : kSpaceWidth;
        if (i + 1 < text.size()) w += kLetterGap;
    }
    return w;
}

// The strokes of one letter placed on the canvas, as segments ready for distance queries.
struct PlacedGlyph {
    struct Segment {
        Vec a, ab;
        float invLen2;
    };
    std::vector<Segment> segments;
    float x0, y0, x1, y1;  // bounding box in units, stroke width included

    PlacedGlyph(const Glyph& g, Vec o, float h, float pad)
        : x0(o.x - pad), y0(o.y - pad), x1(o.x + g.width * h + pad), y1(o.y + h + pad) {
        for (const auto& stroke : g.strokes) {
            for (size_t i = 0; i + 1 < stroke.size(); ++i) {
                Vec a = o + stroke[i] * h, b = o + stroke[i + 1] * h;
                Vec ab = b - a;
                float len2 = Dot(ab, ab);
                segments.push_back({a, ab, len2 > 0 ? 1.0f / len2 : 0.0f});
            }
        }
    }
    // Distance to the strokes' centre lines: the nearest segment found on squared distances,
    // with a single square root at the end.
    float Distance(Vec p) const {
        float best = 1e9f;
        for (const Segment& s : segments) {
            Vec ap = p - s.a;
            float t = Clamp01(Dot(ap, s.ab) * s.invLen2);
            Vec d = ap - s.ab * t;
            best = std::min(best, Dot(d, d));
        }
        return std::sqrt(best);
    }
};

// Places the letters of text centred at centre, h high.
std::vector<PlacedGlyph> Layout(std::string_view text, Vec centre, float h, float pad) {
    std::vector<PlacedGlyph> out;
    float x = centre.x - 0.5f * TextWidth(text) * h;
    float top = centre.y - 0.5f * h;
    for (char ch : text) {
        const Glyph* g = FindGlyph(ch);
        if (g != nullptr) out.emplace_back(*g, Vec{x, top}, h, pad);
        x += ((g != nullptr) ? g->width : kSpaceWidth) * h + kLetterGap * h;
    }
    return out;
}

// Draws laid-out letters with strokes of half thickness halfThick, moved by offset.
template <class P>
void DrawText(Canvas& c, const std::vector<PlacedGlyph>& glyphs, Vec offset, float halfThick,
              P&& paint) {
    for (const PlacedGlyph& g : glyphs) {
        c.Fill(
            g.x0 + offset.x, g.y0 + offset.y, g.x1 + offset.x, g.y1 + offset.y,
            [&](Vec p) { return g.Distance(p - offset) - halfThick; }, paint);
    }
}

}  // namespace

void PaintBackground(Canvas& c, int idx) {
    switch (idx) {
        case 0:
            c.Paint(Felt(Rgb(30, 116, 64), 10));
            break;
        case 1:
            c.Paint(Felt(Rgb(28, 76, 142), 20));
            break;
        case 2:
            c.Paint(Planks{});
            break;
        case 3:
            c.Paint(Slate{});
            break;
        case 4:
            c.Paint(Burgundy{});
            break;
        default:
            c.Paint(Sand{});
            break;
    }
}

void PaintVignette(Canvas& c) {
    float aspect = c.Aspect();
    c.Paint([aspect](Vec p) {
        float dx = (p.x / aspect - 0.5f) * 2.0f, dy = (p.y - 0.5f) * 2.0f;
        float e = std::sqrt(dx * dx + dy * dy);
        return Color{0, 0, 0, 0.55f * SmoothStep(0.55f, 1.45f, e)};
    });
}

void PaintModeTitle(Canvas& c, int mode, bool lettered) {
    static constexpr std::string_view kWords[kModeCount] = {"DRAW", "BLOCK", "ALL FIVES"};
    static constexpr Color kPlaques[kModeCount] = {Rgb(44, 146, 88), Rgb(48, 104, 182),
                                                   Rgb(222, 124, 28)};
    int m = std::clamp(mode, 0, kModeCount - 1);
    Color plaque = kPlaques[m];
    float w = c.Aspect();
    Vec centre{0.5f * w, 0.5f};
    Vec half{0.5f * w - 0.05f, 0.4f};
    // Shadow, then rim, body and inlaid line of the plaque in one pass (each edge anti-aliased
    // over a pixel), as the plaque covers most of the sprite.
    c.FillAll(
        [&](Vec p) {
            return RoundBox(p, centre + Vec{0, 0.04f}, half, 0.22f);
        },
        Solid{Rgb(0, 0, 0, 0.35f)}, 0.06f);
    const float px = 1.0f / c.Scale();
    const Color rim = Shade(plaque, 0.62f);
    c.FillAll(
        [&](Vec p) { return RoundBox(p, centre, half, 0.22f); },
        [&](Vec p) {
            float body = RoundBox(p, centre, half - Vec{0.035f, 0.035f}, 0.19f);
            Color col = Mix(rim, Shade(plaque, 1.18f - 0.36f * p.y), Clamp01(0.5f - body / px));
            float line = std::fabs(RoundBox(p, centre, half - Vec{0.085f, 0.085f}, 0.14f)) - 0.008f;
            return Mix(col, Rgb(255, 255, 255), 0.45f * Clamp01(0.5f - line / px));
        });
    if (!lettered) return;
    // The word, fitted to the plaque, with a drop shadow.
    std::string_view word = kWords[m];
    float h = std::min(0.42f, (2 * half.x - 0.5f) / TextWidth(word));
    float t = 0.11f * h + 0.012f;
    auto glyphs = Layout(word, centre, h, t + 0.02f);
    DrawText(c, glyphs, Vec{0.015f, 0.03f}, t, Solid{Rgb(0, 0, 0, 0.4f)});
    DrawText(c, glyphs, Vec{}, t, [&](Vec p) {
        return Mix(Rgb(255, 255, 255), Rgb(236, 232, 220), SmoothStep(0.3f, 0.7f, p.y));
    });
}

}  // namespace art::draw
