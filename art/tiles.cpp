// Tile bodies, backs and faces of the six designs, and the tile-shaped helpers (shadow, glow,
// divider line).

#include <array>

#include "art/painters.h"
#include "art/sprites.h"

namespace art::draw {
namespace {

enum class Material : uint8_t { Ivory, Ebony, Walnut, Jade, Lacquer, Glass };

// What sets one design apart: its body material and colours, and a pip colour chosen to stand
// out from every part of the body even at the smallest hand size.
struct Design {
    Material material;
    Color light;  // body colour at its brightest
    Color dark;   // body colour in its shaded or grained parts
    Color pip;    // pip fill
    float gloss;  // strength of the specular band along the top
    float alpha;  // body opacity (glass lets a little of the table through)
};

constexpr std::array<Design, kDesignCount> kDesigns{{
    {Material::Ivory, Rgb(246, 239, 222), Rgb(222, 210, 184), Rgb(24, 24, 28), 0.12f, 1.0f},
    {Material::Ebony, Rgb(48, 48, 54), Rgb(18, 18, 22), Rgb(246, 246, 240), 0.30f, 1.0f},
    {Material::Walnut, Rgb(146, 94, 52), Rgb(92, 54, 28), Rgb(252, 232, 176), 0.10f, 1.0f},
    {Material::Jade, Rgb(78, 168, 122), Rgb(20, 100, 68), Rgb(250, 252, 244), 0.25f, 1.0f},
    {Material::Lacquer, Rgb(200, 34, 40), Rgb(118, 10, 20), Rgb(255, 210, 84), 0.45f, 1.0f},
    {Material::Glass, Rgb(96, 170, 245), Rgb(26, 78, 186), Rgb(255, 255, 255), 0.60f, 0.88f},
}};

const Design& DesignOf(int design) {
    return kDesigns[static_cast<size_t>(std::clamp(design, 0, kDesignCount - 1))];
}

// The body outline: the whole 2:1 sprite less a hair of margin for the anti-aliased edge.
constexpr Vec kBodyCentre{1.0f, 0.5f};
constexpr Vec kBodyHalf{0.975f, 0.475f};
constexpr float kBodyRadius = 0.13f;

float BodySdf(Vec p) {
    return RoundBox(p, kBodyCentre, kBodyHalf, kBodyRadius);
}

// The noise a design's material is made of, hashed once per sprite.
struct Grain {
    NoiseField coarse, fine;
    explicit Grain(uint32_t seed) : coarse(6, 4, 4, seed), fine(8, 64, 1, seed + 7) {}
};

// Colour of the bare material at p, before lighting.
Color MaterialAt(const Design& d, Vec p, const Grain& g) {
    switch (d.material) {
        case Material::Ivory: {
            float n = g.coarse(p.x * 3, p.y * 3);
            return Mix(d.light, d.dark, 0.15f + 0.35f * n * n);
        }
        case Material::Ebony: {
            float n = g.fine(p.x * 2, p.y * 40);
            return Mix(d.light, d.dark, 0.55f + 0.25f * n);
        }
        case Material::Walnut: {
            // Grain running along the tile, bent by low noise into the waves of a real board.
            float warp = g.coarse(p.x * 1.5f, p.y * 1.5f);
            float v = p.y * 7.0f + warp * 3.0f;
            float ring = 0.5f + 0.5f * std::sin(v * 6.2831853f);
            float streak = g.fine(p.x * 3, p.y * 50);
            return Mix(d.light, d.dark, 0.2f + 0.55f * ring * ring + 0.25f * streak);
        }
        case Material::Jade: {
            float n = g.coarse(p.x * 2.5f, p.y * 2.5f);
            float vein = 1.0f - SmoothStep(0.0f, 0.06f, std::fabs(n - 0.5f));
            Color c = Mix(d.dark, d.light, SmoothStep(0.25f, 0.85f, n));
            return Mix(c, Rgb(150, 215, 175), 0.2f * vein);
        }
        case Material::Lacquer:
            return Mix(d.light, d.dark, SmoothStep(0.15f, 1.0f, p.y));
        case Material::Glass:
            return Mix(d.light, d.dark, SmoothStep(0.0f, 1.0f, p.y));
    }
    return d.light;
}

// The lit body at p: material, a top-to-bottom fall of light, a bevel lit from the top left, a
// dark rim that keeps the tile apart from any table, and the design's gloss.
Color LitBody(const Design& d, Vec p, const Grain& g) {
    Color c = MaterialAt(d, p, g);
    float depth = -BodySdf(p);
    float k = 1.05f - 0.12f * p.y;
    constexpr float kBevel = 0.08f;
    if (depth < kBevel) {
        constexpr float e = 0.004f;
        Vec n{BodySdf(p + Vec{e, 0}) - BodySdf(p - Vec{e, 0}),
              BodySdf(p + Vec{0, e}) - BodySdf(p - Vec{0, e})};
        float len = Length(n);
        if (len > 0) n = n * (1.0f / len);
        float rim = 1.0f - depth / kBevel;
        float light = Dot(n, Vec{-0.6f, -0.8f});
        k += 0.35f * light * rim * rim;
    }
    if (depth < 0.018f) k *= 0.62f;
    c = Shade(c, k);
    if (d.material == Material::Glass) {
        // Glass brightens towards its edges, where the light travels through more of it.
        float edge = 1.0f - SmoothStep(0.0f, 0.16f, depth);
        c = Mix(c, Rgb(210, 235, 255), 0.45f * edge);
    }
    // Specular band across the upper part of the tile.
    float band = SmoothStep(0.42f, 0.12f, p.y) * SmoothStep(0.02f, 0.1f, p.y);
    float along = SmoothStep(0.05f, 0.5f, p.x) * SmoothStep(1.98f, 1.4f, p.x);
    c = Mix(c, Color{1, 1, 1, 1}, d.gloss * 0.6f * band * along);
    c.a = d.alpha;
    return c;
}

uint32_t SeedOf(int design) {
    return 0x51ed0000u + static_cast<uint32_t>(design) * 977u;
}

}  // namespace

void PaintTileBody(Canvas& c, int design) {
    const Design& d = DesignOf(design);
    Grain grain(SeedOf(design));
    c.FillAll(BodySdf, [&](Vec p) { return LitBody(d, p, grain); });
}

void PaintTileBack(Canvas& c, int design) {
    const Design& d = DesignOf(design);
    Grain grain(SeedOf(design) + 3);
    c.FillAll(BodySdf, [&](Vec p) { return LitBody(d, p, grain); });
    // An inlaid frame and a star in the pip colour mark the tile as face down at a glance.
    Color mark = WithAlpha(d.pip, 0.55f);
    c.FillAll(
        [](Vec p) {
            return std::fabs(RoundBox(p, kBodyCentre, Vec{0.84f, 0.34f}, 0.08f)) - 0.018f;
        },
        Solid{mark});
    c.Fill(
        0.7f, 0.18f, 1.3f, 0.82f,
        [](Vec p) {
            return Star5(p, Vec{1.0f, 0.52f}, 0.26f, 0.45f);
        },
        Solid{WithAlpha(d.pip, 0.7f)});
    for (float x : {0.42f, 1.58f}) {
        c.Fill(
            x - 0.1f, 0.4f, x + 0.1f, 0.6f,
            [x](Vec p) {
                return Circle(p, Vec{x, 0.5f}, 0.06f);
            },
            Solid{mark});
    }
}

namespace {

// Pip centres per value in the unit square; six runs in two rows of three along the tile's
// long axis.
constexpr float kLo = 0.25f, kMid = 0.5f, kHi = 0.75f;
struct PipSet {
    int count;
    Vec at[6];
};
constexpr PipSet kPipSets[7] = {
    {0, {}},
    {1, {{kMid, kMid}}},
    {2, {{kLo, kLo}, {kHi, kHi}}},
    {3, {{kLo, kLo}, {kMid, kMid}, {kHi, kHi}}},
    {4, {{kLo, kLo}, {kHi, kLo}, {kLo, kHi}, {kHi, kHi}}},
    {5, {{kLo, kLo}, {kHi, kLo}, {kMid, kMid}, {kLo, kHi}, {kHi, kHi}}},
    {6, {{kLo, kLo}, {kMid, kLo}, {kHi, kLo}, {kLo, kHi}, {kMid, kHi}, {kHi, kHi}}},
};

}  // namespace

int PipLayout(int pip, Vec* out, float* radius) {
    *radius = 0.1f;
    if (pip < 0 || pip > 6) return 0;
    const PipSet& set = kPipSets[pip];
    for (int i = 0; i < set.count; ++i) out[i] = set.at[i];
    return set.count;
}

void PaintFace(Canvas& c, int design, int pip) {
    const Design& d = DesignOf(design);
    Vec centres[6];
    float r = 0;
    int n = PipLayout(pip, centres, &r);
    bool lightPips = d.pip.r + d.pip.g + d.pip.b > 1.5f;
    for (int i = 0; i < n; ++i) {
        Vec ctr = centres[i];
        // A drilled pip: its inner wall catches light at the lower right and is in shade at
        // the upper left; light pips get a soft dark rim so they hold against light bodies.
        c.Fill(
            ctr.x - r - 0.05f, ctr.y - r - 0.05f, ctr.x + r + 0.05f, ctr.y + r + 0.05f,
            [&](Vec p) { return Circle(p, ctr, r + (lightPips ? 0.012f : 0.0f)); },
            [&](Vec p) {
                Vec q = (p - ctr) * (1.0f / r);
                float dist = Length(q);
                if (lightPips && dist > r / (r + 0.012f)) return Rgb(20, 20, 24, 0.55f);
                float wall = Dot(q, Vec{0.7071f, 0.7071f});
                float k = 0.9f + 0.18f * wall * SmoothStep(0.45f, 1.0f, dist);
                return Shade(d.pip, lightPips ? 0.92f + 0.1f * wall : k);
            });
    }
}

void PaintTileShadow(Canvas& c) {
    c.Paint([](Vec p) {
        float dist = RoundBox(p, kBodyCentre, Vec{0.9f, 0.4f}, 0.1f);
        return Color{1, 1, 1, SmoothStep(0.07f, -0.05f, dist)};
    });
}

void PaintHighlightGlow(Canvas& c) {
    c.Paint([](Vec p) {
        float dist = RoundBox(p, kBodyCentre, Vec{0.88f, 0.38f}, 0.1f);
        float edge = std::exp(-dist * dist / (2 * 0.035f * 0.035f));
        float outside = dist > 0 ? SmoothStep(0.1f, 0.0f, dist) : 1.0f;
        float inside = dist < 0 ? 0.22f : 0.0f;
        return Color{1, 1, 1, Clamp01((inside + 0.8f * edge) * outside)};
    });
}

// An engraved groove: a dark line with a lit lower lip, in greys so that the line colour of
// the hand (playable or not) multiplies into it, and visible on light and dark bodies alike.
void PaintDividerLine(Canvas& c) {
    float w = c.Aspect();
    c.Paint([w](Vec p) {
        float ends = SmoothStep(0.0f, 0.1f, p.y) * SmoothStep(1.0f, 0.9f, p.y);
        float u = p.x / w;
        Color groove = u < 0.6f ? Color{0.16f, 0.16f, 0.16f, 0.85f} : Color{1, 1, 1, 0.75f};
        groove.a *= ends;
        return groove;
    });
}

}  // namespace art::draw
