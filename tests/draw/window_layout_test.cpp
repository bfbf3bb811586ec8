// Where the game sits in the window: the 3:4 column, the side bands, the banner strip, and the
// mapping of drawable pixels (top-left origin) to the engine's pixels (bottom-left origin).
#include "platform/draw/window_layout.h"

#include <gtest/gtest.h>

namespace plat::draw {
namespace {

struct LayoutCase {
    const char* name;
    int w, h;
    bool banner;
    PixelRect column, game, strip;
};

class WindowLayoutCases : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(WindowLayoutCases, ColumnGameAndStrip) {
    const LayoutCase& c = GetParam();
    const WindowLayout L = ComputeWindowLayout(c.w, c.h, c.banner);
    EXPECT_EQ(L.column, c.column);
    EXPECT_EQ(L.game, c.game);
    EXPECT_EQ(L.banner, c.strip);
    // The column is never wider than 3:4, and game and strip fill it without a gap.
    EXPECT_LE(L.column.w * 4, L.column.h * 3 + 4);
    EXPECT_EQ(L.game.h + L.banner.h, L.column.h);
    EXPECT_EQ(L.game.w, L.column.w);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, WindowLayoutCases,
    ::testing::Values(
        // The default portrait window: full width, a 468:60 strip (69 px) at the bottom.
        LayoutCase{
            "default", 540, 960, true, {0, 0, 540, 960}, {0, 0, 540, 891}, {0, 891, 540, 69}},
        LayoutCase{
            "no_strip", 540, 960, false, {0, 0, 540, 960}, {0, 0, 540, 960}, {0, 960, 540, 0}},
        // Exactly 3:4 has no bands; one pixel wider has.
        LayoutCase{
            "three_four", 720, 960, false, {0, 0, 720, 960}, {0, 0, 720, 960}, {0, 960, 720, 0}},
        LayoutCase{
            "just_wider", 721, 960, false, {0, 0, 720, 960}, {0, 0, 720, 960}, {0, 960, 720, 0}},
        // A landscape window: the column is centred with a band on each side.
        LayoutCase{"landscape",
                   1920,
                   1080,
                   true,
                   {555, 0, 810, 1080},
                   {555, 0, 810, 976},
                   {555, 976, 810, 104}},
        // A window narrower than a phone keeps its whole width.
        LayoutCase{"tall", 400, 1000, true, {0, 0, 400, 1000}, {0, 0, 400, 949}, {0, 949, 400, 51}},
        // However squat the window, the strip never takes more than half of it.
        LayoutCase{"tiny", 100, 20, true, {42, 0, 15, 20}, {42, 0, 15, 18}, {42, 18, 15, 2}},
        // Degenerate sizes are treated as one pixel, never zero.
        LayoutCase{"zero", 0, 0, true, {0, 0, 1, 1}, {0, 0, 1, 1}, {0, 1, 1, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WindowLayout, DrawableAndGamePixelsMapBothWays) {
    const WindowLayout L = ComputeWindowLayout(1920, 1080, true);
    const Vec2 size = L.gameSize();
    // The game area's top-left drawable corner is the engine's (0, height).
    EXPECT_EQ(L.DrawableToGame({555, 0}), (Vec2{0, size.y}));
    // Its bottom-left corner, just above the strip, is the engine's origin.
    EXPECT_EQ(L.DrawableToGame({555, 976}), (Vec2{0, 0}));
    EXPECT_EQ(L.DrawableToGame({555 + 810, 976}), (Vec2{810, 0}));
    for (Vec2 p : {Vec2{600, 10}, Vec2{1000.5f, 700.25f}, Vec2{1364, 975}})
        EXPECT_EQ(L.GameToDrawable(L.DrawableToGame(p)), p);
}

TEST(WindowLayout, PointsOutsideTheGameMapOutsideOrClampToItsEdge) {
    const WindowLayout L = ComputeWindowLayout(1920, 1080, true);
    // A point in the left band lies left of the engine's screen; one in the strip below it.
    EXPECT_LT(L.DrawableToGame({100, 500}).x, 0);
    EXPECT_LT(L.DrawableToGame({900, 1050}).y, 0);
    EXPECT_FALSE(L.game.Contains({100, 500}));
    EXPECT_FALSE(L.game.Contains({900, 1050}));
    EXPECT_TRUE(L.game.Contains({900, 500}));
    // A drag that leaves the game keeps to its edge.
    EXPECT_EQ(L.DrawableToGameClamped({100, 1050}), (Vec2{0, 0}));
    EXPECT_EQ(L.DrawableToGameClamped({1900, -20}), (Vec2{810, 976}));
}

}  // namespace
}  // namespace plat::draw
