// How well the player's hand reads: every tile design is drawn through the art code with the
// hand's tints, over every table background under the hand's shade, and the contrast between
// a playable and a greyed tile, and between a tile and the table, is measured as the ratio of
// relative luminances (1 for no difference, 21 for black on white). The figures are printed
// per design and background, so a change of the art or the tints shows in the test's output.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "art/render.h"
#include "art/sprites.h"
#include "kit/widgets.h"

namespace {

using Rgb = std::array<double, 3>;  // straight sRGB, 0..1

double Linear(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double Luminance(const Rgb& c) {
    return 0.2126 * Linear(c[0]) + 0.7152 * Linear(c[1]) + 0.0722 * Linear(c[2]);
}
double Ratio(double a, double b) {
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The mean colour of a background picture, with the hand's shade laid over it.
Rgb HandAreaColour(int background, bool shaded) {
    const art::Image img = art::RenderSprite(art::BackgroundSprite(background), 128);
    Rgb sum{};
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            for (int c = 0; c < 3; ++c) sum[c] += img.At(x, y)[c] / 255.0;
    const double n = static_cast<double>(img.width) * img.height;
    for (double& v : sum) v /= n;
    if (shaded) {
        const plat::Color s = kit::kHandShade;
        const double k[3] = {s.r, s.g, s.b};
        for (int c = 0; c < 3; ++c) sum[c] = sum[c] * (1 - s.a) + k[c] * s.a;
    }
    return sum;
}

// A picture laid over the canvas with its centre at (cx, cy), tinted.
struct Canvas {
    int w, h;
    std::vector<Rgb> px;
    std::vector<uint8_t> body, pip, rim;  // masks: tile body, pips, the band round the body
    Canvas(int w_, int h_, const Rgb& bg)
        : w(w_), h(h_), px(w_ * h_, bg), body(w_ * h_, 0), pip(w_ * h_, 0), rim(w_ * h_, 0) {}
    void Over(const art::Image& img, double cx, double cy, plat::Color tint,
              std::vector<uint8_t>* mask) {
        const int x0 = static_cast<int>(std::lround(cx - img.width / 2.0));
        const int y0 = static_cast<int>(std::lround(cy - img.height / 2.0));
        for (int y = 0; y < img.height; ++y) {
            for (int x = 0; x < img.width; ++x) {
                const int X = x0 + x, Y = y0 + y;
                if (X < 0 || Y < 0 || X >= w || Y >= h) continue;
                const uint8_t* p = img.At(x, y);
                const double a = p[3] / 255.0 * tint.a;
                const double t[3] = {tint.r, tint.g, tint.b};
                Rgb& d = px[Y * w + X];
                for (int c = 0; c < 3; ++c) d[c] = p[c] / 255.0 * t[c] * a + d[c] * (1 - a);
                if (mask && a > 0.5) (*mask)[Y * w + X] = 1;
            }
        }
    }
    double MeanLuminance(const std::vector<uint8_t>& mask, bool want) const {
        double sum = 0;
        int n = 0;
        for (int i = 0; i < w * h; ++i) {
            if ((mask[i] != 0) != want) continue;
            sum += Luminance(px[i]);
            ++n;
        }
        return n ? sum / n : 0;
    }
};

// The widget's geometry at a tile height of H pixels: the body 2H x H, the faces 0.93 H at
// 0.47 H and -0.46 H from the centre along the long side, the glow over it all.
constexpr int H = 64, kMargin = 12;

struct Drawn {
    double body, pips, rimBand, whole;  // mean luminances
};

Drawn DrawHandTile(int design, const Rgb& table, bool playable) {
    Canvas cv(2 * H + 2 * kMargin, H + 2 * kMargin, table);
    const double cx = cv.w / 2.0, cy = cv.h / 2.0;
    cv.Over(art::RenderSprite(art::TileBodySprite(design), H), cx, cy,
            playable ? kit::kTileLit : kit::kTileDimmed, &cv.body);
    const int faceH = static_cast<int>(std::lround(0.93 * H));
    const plat::Color faceTint = playable ? kit::kTileLit : kit::kFaceDimmed;
    cv.Over(art::RenderSprite(art::FaceSprite(design, 6), faceH), cx + 0.47 * H, cy, faceTint,
            &cv.pip);
    cv.Over(art::RenderSprite(art::FaceSprite(design, 5), faceH), cx - 0.46 * H, cy, faceTint,
            &cv.pip);
    if (playable)
        cv.Over(art::RenderSprite(art::kSpriteHighlightGlow,
                                  static_cast<int>(std::lround(kit::kPlayableGlowScale * H))),
                cx, cy, kit::kPlayableGlow, nullptr);
    // The band round the body: within a few pixels outside it, where the glow's rim lies.
    for (int y = 0; y < cv.h; ++y) {
        for (int x = 0; x < cv.w; ++x) {
            const double dx = std::fabs(x - cx) - H, dy = std::fabs(y - cy) - H / 2.0;
            const double out = std::max(dx, dy);
            if (out > 0 && out < 4) cv.rim[y * cv.w + x] = 1;
        }
    }
    for (int i = 0; i < cv.w * cv.h; ++i)
        if (cv.pip[i]) cv.body[i] = 0;
    std::vector<uint8_t> tile(cv.body.size());
    for (size_t i = 0; i < tile.size(); ++i) tile[i] = cv.body[i] || cv.pip[i];
    return {cv.MeanLuminance(cv.body, true), cv.MeanLuminance(cv.pip, true),
            cv.MeanLuminance(cv.rim, true), cv.MeanLuminance(tile, true)};
}

const char* const kDesignNames[art::kDesignCount] = {"ivory", "ebony",   "walnut",
                                                     "jade",  "lacquer", "glass"};
const char* const kBackgroundNames[art::kBackgroundCount] = {"green felt", "blue felt", "wood",
                                                             "slate",      "burgundy",  "sand"};

// Per design and background: a playable tile and a greyed one differ clearly (in the body or
// in the pips, whichever carries the design's light), and a playable tile stands out from the
// table at least as well as a greyed one does, by its body or by the glow round it.
TEST(HandContrast, PlayableAndGreyedTilesDifferOnEveryTable) {
    std::printf("%-8s %-11s %9s %9s %10s %10s %9s\n", "design", "table", "body p/d", "pips p/d",
                "tile/tbl", "greyed/tbl", "rim/tbl");
    for (int d = 0; d < art::kDesignCount; ++d) {
        for (int b = 0; b < art::kBackgroundCount; ++b) {
            SCOPED_TRACE(::testing::Message() << kDesignNames[d] << " on " << kBackgroundNames[b]);
            const Rgb table = HandAreaColour(b, true);
            const double tableL = Luminance(table);
            const Drawn lit = DrawHandTile(d, table, true);
            const Drawn grey = DrawHandTile(d, table, false);
            const double bodyRatio = Ratio(lit.body, grey.body);
            const double pipRatio = Ratio(lit.pips, grey.pips);
            const double litVsTable = Ratio(lit.whole, tableL);
            const double greyVsTable = Ratio(grey.whole, tableL);
            const double rimVsTable = Ratio(lit.rimBand, tableL);
            std::printf("%-8s %-11s %9.2f %9.2f %10.2f %10.2f %9.2f\n", kDesignNames[d],
                        kBackgroundNames[b], bodyRatio, pipRatio, litVsTable, greyVsTable,
                        rimVsTable);
            EXPECT_GE(std::max(bodyRatio, pipRatio), 3.0);
            EXPECT_GE(std::max(litVsTable, rimVsTable), 1.5);
            EXPECT_GE(std::max(litVsTable, rimVsTable), greyVsTable * 0.9);
        }
    }
}

// A colour laid over the mean of a background.
Rgb Over(const Rgb& under, plat::Color c) {
    return {c.r * c.a + under[0] * (1 - c.a), c.g * c.a + under[1] * (1 - c.a),
            c.b * c.a + under[2] * (1 - c.a)};
}

double TextRatio(plat::Color text, const Rgb& under) {
    return Ratio(Luminance({text.r, text.g, text.b}), Luminance(under));
}

// Texts that stand on a table background read at the ratio asked of body text (4.5) on every
// background: the menu's gold title on its plate, and the top bar's white and gold texts.
TEST(TextContrast, TitleAndTopBarReadOnEveryBackground) {
    for (int b = 0; b < art::kBackgroundCount; ++b) {
        SCOPED_TRACE(kBackgroundNames[b]);
        const Rgb table = HandAreaColour(b, false);
        const double title = TextRatio(kit::kGold, Over(table, kit::kTitlePlate));
        const double barWhite = TextRatio(plat::kWhite, Over(table, kit::kTopBarShade));
        const double barGold = TextRatio(kit::kGold, Over(table, kit::kTopBarShade));
        std::printf("%-11s title %5.2f  top bar white %5.2f gold %5.2f\n", kBackgroundNames[b],
                    title, barWhite, barGold);
        EXPECT_GE(title, 4.5);
        EXPECT_GE(barWhite, 4.5);
        EXPECT_GE(barGold, 4.5);
    }
}

}  // namespace
