// The table's highlight colours as players with the common red-green deficiencies see them.
// Each colour is drawn through the art code (tile bodies, pips, the hand's glow, the table
// backgrounds), averaged in linear RGB and passed through the simulation of protanopia and
// deuteranopia of Machado, Oliveira and Fernandes, "A Physiologically-based Model for
// Simulation of Color Vision Deficiency" (IEEE Transactions on Visualization and Computer
// Graphics 15(6), 2009), at severity 1.0. Their matrices act on linear RGB, so the mean of the
// simulated pixels is the simulation of the mean: averaging first loses nothing.
//
// Two measures: the contrast ratio of relative luminances (1 for none, 21 for black on white),
// and CIELAB's Delta E (1976) for tints that differ in hue as well as lightness. The figures
// are printed for normal vision, protanopia and deuteranopia, so a change of a colour shows in
// the test's output.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>

#include "art/render.h"
#include "art/sprites.h"
#include "kit/widgets.h"
#include "table/target_marks.h"

namespace {

using Rgb = std::array<double, 3>;  // linear RGB, 0..1
using Mat = std::array<Rgb, 3>;

enum class Vision { Normal, Protan, Deutan };
constexpr std::array<Vision, 3> kVisions = {Vision::Normal, Vision::Protan, Vision::Deutan};
const char* const kVisionNames[] = {"normal", "protan", "deutan"};

// Severity 1.0 of the paper's table of matrices.
constexpr Mat kProtanopia = {{{0.152286, 1.052583, -0.204868},
                              {0.114503, 0.786281, 0.099216},
                              {-0.003882, -0.048116, 1.051998}}};
constexpr Mat kDeuteranopia = {{{0.367322, 0.860646, -0.227968},
                                {0.280085, 0.672501, 0.047413},
                                {-0.011820, 0.042940, 0.968881}}};

double Linear(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

Rgb Seen(const Rgb& c, Vision v) {
    if (v == Vision::Normal) return c;
    const Mat& m = v == Vision::Protan ? kProtanopia : kDeuteranopia;
    Rgb out{};
    for (int i = 0; i < 3; ++i)
        out[i] = std::clamp(m[i][0] * c[0] + m[i][1] * c[1] + m[i][2] * c[2], 0.0, 1.0);
    return out;
}

double Luminance(const Rgb& c) {
    return 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
}
double Ratio(const Rgb& a, const Rgb& b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// CIELAB under D65 from linear sRGB.
std::array<double, 3> Lab(const Rgb& c) {
    const double x = (0.4124 * c[0] + 0.3576 * c[1] + 0.1805 * c[2]) / 0.95047;
    const double y = 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
    const double z = (0.0193 * c[0] + 0.1192 * c[1] + 0.9505 * c[2]) / 1.08883;
    auto f = [](double t) {
        return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116;
    };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}
double DeltaE(const Rgb& a, const Rgb& b) {
    const auto p = Lab(a), q = Lab(b);
    return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
                     (p[2] - q[2]) * (p[2] - q[2]));
}

// The mean linear colour of the pixels of a sprite that `keep` accepts, each tinted and laid
// over `under` (straight sRGB) as the renderer does: the tint multiplies the sprite's sRGB.
Rgb MeanOver(const art::Image& img, plat::Color tint, const std::array<double, 3>& under,
             const std::function<bool(int x, int y, double alpha)>& keep) {
    Rgb sum{};
    int n = 0;
    const double t[3] = {tint.r, tint.g, tint.b};
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            const uint8_t* p = img.At(x, y);
            const double a = p[3] / 255.0 * tint.a;
            if (!keep(x, y, a)) continue;
            for (int c = 0; c < 3; ++c)
                sum[c] += Linear(p[c] / 255.0 * t[c] * a + under[c] * (1 - a));
            ++n;
        }
    }
    for (double& v : sum) v /= std::max(n, 1);
    return sum;
}

bool Opaque(int, int, double a) {
    return a > 0.5;
}

std::array<double, 3> ToSrgb(const Rgb& c) {
    auto g = [](double v) {
        return v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
    };
    return {g(c[0]), g(c[1]), g(c[2])};
}

// The mean colour of a table background, with the hand's shade over it when shaded.
Rgb Table(int background, bool shaded) {
    const art::Image img = art::RenderSprite(art::BackgroundSprite(background), 128);
    Rgb lin = MeanOver(img, plat::kWhite, {0, 0, 0}, [](int, int, double) { return true; });
    if (!shaded) return lin;
    const plat::Color s = kit::kHandShade;
    std::array<double, 3> srgb = ToSrgb(lin);
    const double k[3] = {s.r, s.g, s.b};
    for (int c = 0; c < 3; ++c) srgb[c] = srgb[c] * (1 - s.a) + k[c] * s.a;
    return {Linear(srgb[0]), Linear(srgb[1]), Linear(srgb[2])};
}

// A flat colour laid over a linear colour.
Rgb Over(const Rgb& under, plat::Color c) {
    const std::array<double, 3> u = ToSrgb(under);
    return {Linear(c.r * c.a + u[0] * (1 - c.a)), Linear(c.g * c.a + u[1] * (1 - c.a)),
            Linear(c.b * c.a + u[2] * (1 - c.a))};
}

constexpr int H = 64;  // tile height in pixels for the drawings

Rgb Body(int design, plat::Color tint) {
    return MeanOver(art::RenderSprite(art::TileBodySprite(design), H), tint, {0, 0, 0}, Opaque);
}

const char* const kDesignNames[art::kDesignCount] = {"ivory", "ebony",   "walnut",
                                                     "jade",  "lacquer", "glass"};
const char* const kBackgroundNames[art::kBackgroundCount] = {"green felt", "blue felt", "wood",
                                                             "slate",      "burgundy",  "sand"};

// A measure in the three visions.
using ThreeWay = std::array<double, 3>;
template <typename F>
ThreeWay InEachVision(F measure) {
    ThreeWay out{};
    for (size_t v = 0; v < kVisions.size(); ++v) out[v] = measure(kVisions[v]);
    return out;
}
void PrintRow(const char* what, const char* on, const ThreeWay& w) {
    std::printf("%-22s %-11s %7.2f %7.2f %7.2f\n", what, on, w[0], w[1], w[2]);
}
void PrintHeader(const char* measure) {
    std::printf("%-22s %-11s %7s %7s %7s   (%s)\n", "pair", "on", kVisionNames[0], kVisionNames[1],
                kVisionNames[2], measure);
}

// The target tints on the board's tiles. A target and a tile that is none, and the nearest
// target and the others, differ by Delta E; the simulations may shrink a difference of hue,
// but each pair keeps at least 60% of the difference normal vision sees, and at least 8
// (clearly told apart side by side) on the designs whose body shows a tint at all. The
// yellow tints move along the blue-yellow axis, which red-green deficiencies keep, and the
// nearest and the other targets differ in lightness; a pure change of hue between green and
// yellow-green keeps under a tenth of its difference on some designs. The dark designs show
// little of any tint, which is why the frames carry the mark.
TEST(ColourVision, TargetTintsStayApartOnEveryDesign) {
    PrintHeader("Delta E of the target tints on the tile body");
    for (int d = 0; d < art::kDesignCount; ++d) {
        SCOPED_TRACE(kDesignNames[d]);
        const Rgb plain = Body(d, plat::kWhite);
        const Rgb target = Body(d, kTargetTint);
        const Rgb other = Body(d, kOtherTargetTint);
        const ThreeWay lit =
            InEachVision([&](Vision v) { return DeltaE(Seen(plain, v), Seen(target, v)); });
        const ThreeWay nearest =
            InEachVision([&](Vision v) { return DeltaE(Seen(target, v), Seen(other, v)); });
        PrintRow("plain / target", kDesignNames[d], lit);
        PrintRow("nearest / other", kDesignNames[d], nearest);
        for (const ThreeWay* pair : {&lit, &nearest}) {
            for (size_t v = 1; v < kVisions.size(); ++v) {
                SCOPED_TRACE(kVisionNames[v]);
                EXPECT_GE((*pair)[v], 0.6 * (*pair)[0]);
                if ((*pair)[0] >= 8) {
                    EXPECT_GE((*pair)[v], 8);
                }
            }
        }
    }
}

// The frames round the targets: a light band inside a dark one. On every tile body and every
// table at least one band stands off what is under it by 3:1, the contrast asked of the parts
// of a picture one must see (the non-text contrast of WCAG 2.1), in each vision; and the two
// bands stand off each other by far more.
TEST(ColourVision, TargetFramesShowOnEveryTileAndTable) {
    PrintHeader("best contrast of the frame's two bands");
    auto check = [](const char* what, const char* on, const Rgb& under) {
        SCOPED_TRACE(::testing::Message() << what << " " << on);
        const ThreeWay w = InEachVision([&](Vision v) {
            const Rgb light = Seen(Over(under, kMarkLight), v);
            const Rgb dark = Seen(Over(under, kMarkDark), v);
            const Rgb seenUnder = Seen(under, v);
            return std::max(Ratio(light, seenUnder), Ratio(dark, seenUnder));
        });
        PrintRow(what, on, w);
        for (size_t v = 0; v < kVisions.size(); ++v) EXPECT_GE(w[v], 3.0) << kVisionNames[v];
    };
    for (int d = 0; d < art::kDesignCount; ++d)
        check("frame / tile", kDesignNames[d], Body(d, plat::kWhite));
    for (int b = 0; b < art::kBackgroundCount; ++b)
        check("frame / table", kBackgroundNames[b], Table(b, false));
    const Rgb black{0, 0, 0};
    const ThreeWay bands = InEachVision([&](Vision v) {
        return Ratio(Seen(Over(black, kMarkLight), v), Seen(Over(black, kMarkDark), v));
    });
    PrintRow("light / dark band", "-", bands);
    for (size_t v = 0; v < kVisions.size(); ++v) EXPECT_GE(bands[v], 7.0) << kVisionNames[v];
}

// The hand: a playable tile and a greyed one, in each design over each table under the hand's
// shade, in each vision. As on the screen, the body or the pips (whichever carries the
// design's light) differ by 3:1, and the playable tile stands off the table by its body or by
// its glow's rim by at least 1.5:1.
TEST(ColourVision, PlayableAndGreyedHandTilesStayApart) {
    PrintHeader("contrast, playable tile against greyed tile and table");
    const int glowH = static_cast<int>(std::lround(kit::kPlayableGlowScale * H));
    const art::Image glow = art::RenderSprite(art::kSpriteHighlightGlow, glowH);
    // The glow's rim: the band of a few pixels round the tile body's outline.
    auto rim = [&](int x, int y, double) {
        const double dx = std::fabs(x + 0.5 - glow.width / 2.0) - H;
        const double dy = std::fabs(y + 0.5 - glow.height / 2.0) - H / 2.0;
        const double out = std::max(dx, dy);
        return out > 0 && out < 4;
    };
    for (int d = 0; d < art::kDesignCount; ++d) {
        const art::Image pips = art::RenderSprite(art::FaceSprite(d, 6), H);
        const Rgb litBody = Body(d, kit::kTileLit);
        const Rgb greyBody = Body(d, kit::kTileDimmed);
        const Rgb litPips = MeanOver(pips, kit::kTileLit, ToSrgb(litBody), Opaque);
        const Rgb greyPips = MeanOver(pips, kit::kFaceDimmed, ToSrgb(greyBody), Opaque);
        const ThreeWay apart = InEachVision([&](Vision v) {
            return std::max(Ratio(Seen(litBody, v), Seen(greyBody, v)),
                            Ratio(Seen(litPips, v), Seen(greyPips, v)));
        });
        PrintRow("playable / greyed", kDesignNames[d], apart);
        for (size_t v = 0; v < kVisions.size(); ++v)
            EXPECT_GE(apart[v], 3.0) << kDesignNames[d] << " " << kVisionNames[v];
        for (int b = 0; b < art::kBackgroundCount; ++b) {
            SCOPED_TRACE(::testing::Message() << kDesignNames[d] << " on " << kBackgroundNames[b]);
            const Rgb table = Table(b, true);
            const Rgb glowRim = MeanOver(glow, kit::kPlayableGlow, ToSrgb(table), rim);
            const ThreeWay standsOut = InEachVision([&](Vision v) {
                return std::max(Ratio(Seen(litBody, v), Seen(table, v)),
                                Ratio(Seen(glowRim, v), Seen(table, v)));
            });
            char on[32];
            std::snprintf(on, sizeof on, "%s/%s", kDesignNames[d], kBackgroundNames[b]);
            PrintRow("playable / table", on, standsOut);
            for (size_t v = 0; v < kVisions.size(); ++v)
                EXPECT_GE(standsOut[v], 1.5) << kVisionNames[v];
        }
    }
}

}  // namespace
