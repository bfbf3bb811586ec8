/*
 * Draws sprites with art::RenderSprite and measures the pixels, so no reference pictures are
 * needed. The helpers reduce an Image to a mean colour, a brightness or a list of blob centres,
 * and the tests set bounds on those numbers. Two parameterised suites take their ranges from the
 * catalogue's constants, so a larger catalogue is covered without new cases. Mean colours and
 * blobs share one cut-off, alpha 128 of 255.
 */
#include "art/sprites.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "art/render.h"

namespace {

using art::Image;

// Mean straight colour of the pixels at least half opaque.
std::array<double, 3> MeanColour(const Image& img) {
    std::array<double, 3> sum{};
    int n = 0;
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            const uint8_t* p = img.At(x, y);
            // Soft edge pixels are left out so that anti-aliasing does not shift the mean. A pixel
            // at alpha 128 weighs as much as one at 255.
            if (p[3] < 128) continue;
            for (int c = 0; c < 3; ++c) sum[c] += p[c];
            ++n;
        }
    }
    // A picture with no counted pixel gives black instead of a division by zero.
    for (double& v : sum) v /= (n > 0 ? n : 1);
    return sum;
}

// Straight-line distance on the 0 to 255 scale, so black to white is about 441.7.
double Distance(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                     (a[2] - b[2]) * (a[2] - b[2]));
}

// The weights add up to 1, which keeps the result within 0 and 1; pure red gives 0.299. Alpha is
// ignored, so the caller has to pick pixels whose colour counts.
double Luma(const uint8_t* p) {
    return (0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]) / 255.0;
}

// Connected groups (4-neighbour) of pixels at least half opaque, with each group's centre.
std::vector<std::pair<int, int>> Blobs(const Image& img) {
    std::vector<int> seen(static_cast<size_t>(img.width) * img.height, 0);
    std::vector<std::pair<int, int>> centres;
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            if (img.At(x, y)[3] < 128 || seen[y * img.width + x]) continue;
            std::vector<std::pair<int, int>> stack{{x, y}};
            // Marked when pushed, not when popped: a pixel next to two filled ones would otherwise
            // enter the stack twice and pull the centre towards itself.
            seen[y * img.width + x] = 1;
            long sx = 0, sy = 0, count = 0;
            while (!stack.empty()) {
                auto [cx, cy] = stack.back();
                stack.pop_back();
                sx += cx;
                sy += cy;
                ++count;
                const int dx[] = {1, -1, 0, 0}, dy[] = {0, 0, 1, -1};
                for (int k = 0; k < 4; ++k) {
                    int nx = cx + dx[k], ny = cy + dy[k];
                    // Must come before the lookups below, where nx = -1 would index the last pixel
                    // of the row above.
                    if (nx < 0 || ny < 0 || nx >= img.width || ny >= img.height) continue;
                    if (seen[ny * img.width + nx] || img.At(nx, ny)[3] < 128) continue;
                    seen[ny * img.width + nx] = 1;
                    stack.push_back({nx, ny});
                }
            }
            // The mean is cut to a whole pixel: x values 4, 5 and 5 give 14 / 3 = 4. It is a
            // centre of mass, so for a ring it could fall in the hole; the face test samples this
            // pixel and relies on filled pips.
            centres.push_back({static_cast<int>(sx / count), static_cast<int>(sy / count)});
        }
    }
    return centres;
}

// ---- the catalogue ----

TEST(SpriteCatalogue, FaceTableRunsDesignAfterDesign) {
    // Entry pip + 7 * design of the face table; design 2, pip 5 is entry 19.
    EXPECT_EQ(art::FaceSprite(2, 5) - art::kFaceBase, 19);
    EXPECT_EQ(art::FaceSprite(0, 0), art::kFaceBase);
    // Design 5 with pip 6 is entry 41, so the backgrounds follow directly after 42 faces.
    EXPECT_EQ(art::FaceSprite(5, 6) + 1, art::kBackgroundBase);
    EXPECT_EQ(art::FaceSprite(1, 0), art::FaceSprite(0, 6) + 1);
}

TEST(SpriteCatalogue, EveryIdHasItsOwnNameAndAShape) {
    std::set<std::string> names;
    for (int id = 1; id < art::kSpriteCount; ++id) {
        const art::SpriteSpec& spec = art::SpriteInfo(id);
        SCOPED_TRACE(id);
        EXPECT_STRNE(spec.name, "none");
        // The set holds std::string so that texts are compared, not addresses.
        EXPECT_TRUE(names.insert(spec.name).second) << "repeated name " << spec.name;
        EXPECT_GT(spec.aspect, 0.0f);
        EXPECT_GT(spec.naturalHeight, 0);
    }
    EXPECT_STREQ(art::SpriteName(art::TileBodySprite(3)), "tile_body_3");
    EXPECT_STREQ(art::SpriteName(art::FaceSprite(4, 6)), "face_4_6");
    // Ids outside the catalogue must yield the fallback name and an image of width 0.
    for (int bad : {art::kSpriteNone, -1, art::kSpriteCount}) {
        EXPECT_STREQ(art::SpriteName(bad), "none");
        EXPECT_EQ(art::RenderSprite(bad, 32).width, 0);
    }
    EXPECT_TRUE(art::RenderSprite(art::kSpritePanel, 0).rgba.empty());
}

// ---- every sprite draws at the size asked for ----

class EverySprite : public ::testing::TestWithParam<int> {};

TEST_P(EverySprite, RendersRequestedSizeWithContent) {
    const int id = GetParam();
    for (int h : {24, 97}) {
        SCOPED_TRACE(h);
        Image img = art::RenderSprite(id, h);
        ASSERT_EQ(img.height, h);
        ASSERT_EQ(img.width, art::SpriteWidthFor(id, h));
        // Four bytes a pixel without padding between rows. Alpha is the fourth, hence the start at
        // 3 in the loop below.
        ASSERT_EQ(img.rgba.size(), static_cast<size_t>(img.width) * img.height * 4);
        int opaque = 0;
        for (size_t i = 3; i < img.rgba.size(); i += 4) opaque += img.rgba[i] >= 128;
        // Pip 0 of each design sits at offsets 0, 7, 14 and so on from kFaceBase. The range check
        // comes first because other ids can divide evenly too.
        bool blankFace = id >= art::kFaceBase && id < art::kBackgroundBase &&
                         (id - art::kFaceBase) % art::kFacesPerDesign == 0;
        if (blankFace) {
            EXPECT_EQ(opaque, 0) << "a face without pips must leave the body bare";
        } else {
            EXPECT_GT(opaque, 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Catalogue, EverySprite, ::testing::Range(1, art::kSpriteCount),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // GoogleTest needs test names to be unique and made of letters,
                             // digits and underscores, so the catalogue's names are bound by that
                             // as well.
                             return std::string(art::SpriteName(info.param));
                         });

TEST(SpriteSizes, WhitePixelAndBackgroundsAreOpaqueThroughout) {
    std::vector<int> ids{art::kSpriteWhitePixel};
    for (int b = 0; b < art::kBackgroundCount; ++b) ids.push_back(art::BackgroundSprite(b));
    for (int id : ids) {
        Image img = art::RenderSprite(id, 40);
        for (size_t i = 3; i < img.rgba.size(); i += 4) ASSERT_EQ(img.rgba[i], 255) << id;
    }
}

// ---- designs tell apart ----

TEST(TileDesigns, BodiesDifferInColour) {
    std::vector<std::array<double, 3>> means;
    for (int d = 0; d < art::kDesignCount; ++d) {
        means.push_back(MeanColour(art::RenderSprite(art::TileBodySprite(d), 48)));
    }
    for (int a = 0; a < art::kDesignCount; ++a) {
        // Starting at a + 1 takes each pair once and never compares a design with itself, which
        // would give 0.
        for (int b = a + 1; b < art::kDesignCount; ++b) {
            EXPECT_GT(Distance(means[a], means[b]), 45.0) << "designs " << a << " and " << b;
        }
    }
}

TEST(Backgrounds, DifferInColour) {
    std::vector<std::array<double, 3>> means;
    for (int b = 0; b < art::kBackgroundCount; ++b) {
        means.push_back(MeanColour(art::RenderSprite(art::BackgroundSprite(b), 64)));
    }
    for (int a = 0; a < art::kBackgroundCount; ++a) {
        for (int b = a + 1; b < art::kBackgroundCount; ++b) {
            // A difference of 24 in all three channels gives 41.6 and passes; 23 gives 39.8 and
            // fails.
            EXPECT_GT(Distance(means[a], means[b]), 40.0) << "backgrounds " << a << " and " << b;
        }
    }
}

// Repeated side by side, a background must run on across the join as it runs on inside: the
// mean colour of a narrow strip at one edge, against the strip at the opposite edge, differs
// hardly more than two neighbouring strips inside the picture do. Strip means smooth away the fine
// grain, so a jump in the coarse pattern at the join shows.
TEST(Backgrounds, RepeatWithoutSeams) {
    constexpr int kStrip = 4;
    for (int b = 0; b < art::kBackgroundCount; ++b) {
        SCOPED_TRACE(b);
        Image img = art::RenderSprite(art::BackgroundSprite(b), 96);
        // Used for both directions, so the measurement relies on square backgrounds.
        const int n = img.width;
        // Mean brightness of the kStrip pixels from `from` along line `line`, across (columns)
        // or down (rows), wrapping round the edge.
        auto strip = [&](bool columns, int line, int from) {
            double sum = 0;
            for (int k = 0; k < kStrip; ++k) {
                // Adding n keeps the remainder from going negative: with n = 96, from = -4 reads
                // pixels 92 to 95.
                int at = (from + k + n) % n;
                const uint8_t* p = columns ? img.At(at, line) : img.At(line, at);
                // The channels are added, not averaged, so a strip's value runs from 0 to 765.
                sum += p[0] + p[1] + p[2];
            }
            return sum / kStrip;
        };
        for (bool columns : {true, false}) {
            double seam = 0, inside = 0;
            int insideCount = 0;
            for (int line = 0; line < n; ++line) {
                seam += std::fabs(strip(columns, line, -kStrip) - strip(columns, line, 0));
                // For n = 96, x runs from 8 to 84, giving 20 pairs a line that all stay clear of
                // the two edge strips.
                for (int x = kStrip * 2; x + kStrip < n - kStrip; x += kStrip) {
                    inside += std::fabs(strip(columns, line, x - kStrip) - strip(columns, line, x));
                    ++insideCount;
                }
            }
            seam /= n;
            inside /= insideCount;
            // An inside mean of 2.0 allows a seam below 3.5. The added 0.5 leaves room for nearly
            // flat pictures, where the inside mean is close to 0.
            EXPECT_LT(seam, 1.5 * inside + 0.5) << (columns ? "left/right" : "top/bottom");
        }
    }
}

// ---- faces ----

struct FaceCase {
    int design;
    int pip;
};

class Faces : public ::testing::TestWithParam<FaceCase> {};

// At the smallest hand size (a face of about 22 px) and at a large one, every pip stays its own
// blob, and over the body of its design it stands out in brightness.
TEST_P(Faces, PipsCountAndStandOutFromTheBody) {
    const auto [design, pip] = GetParam();
    for (int h : {22, 80}) {
        SCOPED_TRACE(h);
        Image face = art::RenderSprite(art::FaceSprite(design, pip), h);
        auto blobs = Blobs(face);
        // With pip 0 there must be no blob at all, and the brightness loop at the end then has
        // nothing to check.
        ASSERT_EQ(static_cast<int>(blobs.size()), pip);
        Image body = art::RenderSprite(art::TileBodySprite(design), h);
        double bodyLuma = 0;
        int n = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < h; ++x) {
                // Only fully transparent face pixels count, so the mean comes from the part of the
                // body left bare, without the soft rims of the pips.
                if (face.At(x, y)[3] == 0) {
                    bodyLuma += Luma(body.At(x, y));
                    ++n;
                }
            }
        }
        bodyLuma /= n;
        for (auto [x, y] : blobs) {
            // The pip may be lighter or darker. Over a body of 0.80 only a pip below 0.45 can
            // pass, since 1.15 is out of reach.
            EXPECT_GT(std::fabs(Luma(face.At(x, y)) - bodyLuma), 0.35)
                << "pip at " << x << "," << y;
        }
    }
}

std::vector<FaceCase> AllFaces() {
    std::vector<FaceCase> cases;
    for (int d = 0; d < art::kDesignCount; ++d) {
        for (int p = 0; p < art::kFacesPerDesign; ++p) cases.push_back({d, p});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(AllDesigns, Faces, ::testing::ValuesIn(AllFaces()),
                         [](const ::testing::TestParamInfo<FaceCase>& info) {
                             return "design" + std::to_string(info.param.design) + "_pip" +
                                    std::to_string(info.param.pip);
                         });

// ---- the cache ----

TEST(SpriteCache, DrawsEachIdAndSizeOnce) {
    art::SpriteCache cache;
    const Image& a = cache.Get(art::kSpriteStarFull, 40);
    const Image& b = cache.Get(art::kSpriteStarFull, 40);
    // Equal addresses show that the second call handed back the stored picture instead of drawing
    // another.
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(cache.Size(), 1u);
    const Image& c = cache.Get(art::kSpriteStarFull, 41);
    EXPECT_EQ(c.height, 41);
    EXPECT_EQ(cache.Size(), 2u);
    // Reads the first reference after another size was added, so the cache must not move its
    // pictures when it grows.
    EXPECT_EQ(a.rgba, art::RenderSprite(art::kSpriteStarFull, 40).rgba);
    // The references taken above must not be used from here on.
    cache.Clear();
    EXPECT_EQ(cache.Size(), 0u);
}

}  // namespace
