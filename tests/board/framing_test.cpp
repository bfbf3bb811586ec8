// Camera framing targets, the camera easings and the tile glide step.

#include "board/framing.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "case_name.h"
#include "support/chain_builder.h"

namespace board_test {
namespace {

// A board and the places of its laid tiles.
struct PlacedBoard {
    Board board;
    BoardPlaces places;
};

// A board whose laid tiles have the given half centres (framing reads nothing else).
PlacedBoard BoardWithHalves(const std::vector<std::pair<GridPoint, GridPoint>>& halves) {
    PlacedBoard b;
    int id = 0;
    for (const auto& [bottom, top] : halves) {
        b.board.layed_ids.push_back(id);
        b.places[id].bottom_pos = bottom;
        b.places[id].top_pos = top;
        ++id;
    }
    return b;
}

// A 600 x 1200 UI screen, board area 900 high and 60 above the screen's centre, two players.
FramingInputs TwoPlayerScreen() {
    FramingInputs in;
    in.screenRatio = 0.5f;
    in.screenSizeUI = {600, 1200};
    in.boardHeightUI = 900;
    in.centerBoardFromCenterScreenUI = 60;
    in.widthDominoOpponentsUI = 50;
    in.playerCount = 2;
    in.cameraHeight = 30;
    return in;
}

struct FramingCase {
    const char* what;
    std::vector<std::pair<GridPoint, GridPoint>> halves;
    GridPoint min_point, max_point;
    float size;
    float x, z;
};

class Framing : public ::testing::TestWithParam<FramingCase> {};

TEST_P(Framing, TwoPlayerBoxes) {
    const FramingCase& c = GetParam();
    const PlacedBoard b = BoardWithHalves(c.halves);
    const FramingTargets f = ComputeFraming(b.board, b.places, TwoPlayerScreen());
    EXPECT_EQ(f.min_point, c.min_point) << c.what;
    EXPECT_EQ(f.max_point, c.max_point) << c.what;
    EXPECT_NEAR(f.targetCameraSize, c.size, 1e-4) << c.what;
    EXPECT_NEAR(f.targetCameraPos.x, c.x, 1e-4) << c.what;
    EXPECT_FLOAT_EQ(f.targetCameraPos.y, 30) << c.what;
    EXPECT_NEAR(f.targetCameraPos.z, c.z, 1e-4) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, Framing,
    ::testing::Values(
        // w = 5, h = 5.33: the width wins, then the floor of 10.
        FramingCase{"single first tile", {{{-1, 0}, {1, 0}}}, {-1, 0}, {1, 0}, 10, 0, -1},
        // w = 37 (74 tall at ratio 0.5), h = 16.
        FramingCase{"wide box",
                    {{{-13, -5}, {-11, -5}}, {{21, 3}, {19, 3}}},
                    {-13, -5},
                    {21, 3},
                    37,
                    4,
                    -4.7f},
        // w = 11 (22 tall), h = 32: the height wins.
        FramingCase{
            "tall box", {{{-3, -9}, {-3, -7}}, {{5, 11}, {5, 9}}}, {-3, -9}, {5, 11}, 16, 1, -0.6f},
        // The box always holds the origin, even when every tile lies to one side.
        FramingCase{"tiles off the origin", {{{3, 4}, {5, 4}}}, {0, 0}, {5, 4}, 10, 2.5f, 1}),
    [](const auto& info) { return CaseName(info.param.what); });

TEST(FramingMorePlayers, SideHandsWidenTheNeededWidth) {
    const PlacedBoard b = BoardWithHalves({{{-13, -5}, {-11, -5}}, {{21, 3}, {19, 3}}});
    FramingInputs in = TwoPlayerScreen();
    in.playerCount = 4;
    // w = 37 * 600 / (600 - 3.5 * 50)
    const float w = 37.0f * 600.0f / 425.0f;
    EXPECT_NEAR(ComputeFraming(b.board, b.places, in).targetCameraSize, 0.5f * w / 0.5f, 1e-3);
    in.playerCount = 2;
    in.widthDominoOpponentsUI = 120;  // ignored with two players
    EXPECT_NEAR(ComputeFraming(b.board, b.places, in).targetCameraSize, 37, 1e-4);
}

TEST(FramingOfALaidOutBoard, UsesThePlacesOfThePass) {
    ChainBuilder b;
    b.Start({2, 5}).Lay({5, 6}, {2, 5}, 5).Lay({2, 3}, {2, 5}, 2).Layout(0.5f);
    const FramingTargets f = ComputeFraming(b.board, b.places, TwoPlayerScreen());
    EXPECT_EQ(f.min_point, b.state.min_point);
    EXPECT_EQ(f.max_point, b.state.max_point);
    EXPECT_NEAR(f.targetCameraSize, 13, 1e-4);  // w = 5 + 5 + 3 = 13, 26 tall
    EXPECT_NEAR(f.targetCameraPos.x, 0, 1e-4);
}

// ---- Easing ----

TEST(EaseCameraSize, ClosesAShareOfTheGapAndSnapsWhenClose) {
    bool done = true;
    EXPECT_NEAR(EaseCameraSize(10, 37, 0.1f, done), 20.8f, 1e-4);  // 0.4 of 27
    EXPECT_FALSE(done);
    EXPECT_NEAR(EaseCameraSize(37, 10, 0.1f, done), 26.2f, 1e-4);  // shrinking too
    EXPECT_FALSE(done);
    EXPECT_EQ(EaseCameraSize(10.04f, 10, 0.1f, done), 10.0f);
    EXPECT_TRUE(done);
    EXPECT_NEAR(EaseCameraSize(10.06f, 10, 0.001f, done), 10.06f - 0.06f * 0.004f, 1e-5);
    EXPECT_FALSE(done);
}

TEST(EaseCameraSize, ShareIsClampedToTheWholeGap) {
    EXPECT_FLOAT_EQ(EaseShare(0.1f), 0.4f);
    EXPECT_FLOAT_EQ(EaseShare(2.0f), 1.0f);
    EXPECT_FLOAT_EQ(EaseShare(-1.0f), 0.0f);
    bool done = true;
    // A long frame lands on the target but the routine only stops on the next step.
    EXPECT_FLOAT_EQ(EaseCameraSize(10, 37, 0.5f, done), 37);
    EXPECT_FALSE(done);
    EXPECT_FLOAT_EQ(EaseCameraSize(10, 37, -0.5f, done), 10);
    EXPECT_FALSE(done);
}

TEST(EaseCameraSize, FrameByFrameEndsExactlyOnTheTarget) {
    bool done = false;
    float size = 10;
    float gap = 27;
    int frames = 0;
    while (!done) {
        size = EaseCameraSize(size, 37, 1.0f / 60, done);
        ASSERT_LE(std::abs(37 - size), gap) << "the gap never grows";
        gap = std::abs(37 - size);
        ASSERT_LT(++frames, 1000);
    }
    EXPECT_EQ(size, 37.0f);
}

TEST(EaseCameraPos, StopsOnDistanceNotPerAxis) {
    bool done = true;
    // Each axis is within 0.05 but the distance (0.0566) is not: still easing.
    Float3 p = EaseCameraPos({0, 30, 0}, {0.04f, 30, 0.04f}, 0.1f, done);
    EXPECT_FALSE(done);
    EXPECT_NEAR(p.x, 0.016f, 1e-5);
    EXPECT_NEAR(p.z, 0.016f, 1e-5);
    p = EaseCameraPos({0, 30, 0}, {0.03f, 30, 0.03f}, 0.1f, done);
    EXPECT_TRUE(done);
    EXPECT_EQ(p, (Float3{0.03f, 30, 0.03f}));
    p = EaseCameraPos({0, 30, -1}, {4, 30, -4.7f}, 0.25f, done);
    EXPECT_FALSE(done);
    EXPECT_FLOAT_EQ(p.x, 4);  // a share of 1 lands; the next step stops
    EXPECT_FLOAT_EQ(p.z, -4.7f);
}

// ---- Glides ----

// The rest pose of a tile's object, which the glides read and leave.
struct Rest {
    Float3 lastLocalPosition;
    Float3 lastLocalEulerAngles;
};

Glide StartGlide(const Rest& tile, Float3 pos, Float3 rot) {
    return StartGlide(tile.lastLocalPosition, tile.lastLocalEulerAngles, pos, rot);
}

bool StepGlide(Glide& g, Rest& tile, float dt, TilePose& shown) {
    return StepGlide(g, tile.lastLocalPosition, tile.lastLocalEulerAngles, dt, shown);
}

// Steps a glide with frame time dt until it ends; returns every pose shown, the last one the
// exact target.
std::vector<TilePose> RunGlide(Glide& g, Rest& tile, float dt) {
    std::vector<TilePose> shown;
    TilePose pose;
    bool running = true;
    while (running) {
        running = StepGlide(g, tile, dt, pose);
        shown.push_back(pose);
        if (shown.size() > 1000) break;
    }
    return shown;
}

TEST(Glide, LinearFromTheLastPoseThenExact) {
    Rest tile;
    tile.lastLocalPosition = {0, 0, 0};
    tile.lastLocalEulerAngles = {0, 90, 0};
    Glide g = StartGlide(tile, {10, 0, -5}, {0, -90, 0});
    const std::vector<TilePose> shown = RunGlide(g, tile, 0.1f);
    // Shown at t = 0, 0.3, 0.6 and 0.9, then exactly at the target.
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown[0].position, (Float3{0, 0, 0}));
    EXPECT_EQ(shown[0].rotation, (Float3{0, 90, 0}));
    EXPECT_NEAR(shown[1].position.x, 3, 1e-4);
    EXPECT_NEAR(shown[1].position.z, -1.5f, 1e-4);
    EXPECT_NEAR(shown[1].rotation.y, 90 - 180 * 0.3f, 1e-3);
    // The yaw sweeps the long way through 0, as plain numbers.
    for (size_t i = 1; i < shown.size(); ++i)
        EXPECT_LE(shown[i].rotation.y, shown[i - 1].rotation.y) << i;
    EXPECT_EQ(shown.back().position, (Float3{10, 0, -5}));
    EXPECT_EQ(shown.back().rotation, (Float3{0, -90, 0}));
    EXPECT_EQ(tile.lastLocalPosition, (Float3{10, 0, -5}));
    EXPECT_EQ(tile.lastLocalEulerAngles, (Float3{0, -90, 0}));
}

TEST(Glide, TargetEqualToStartStaysStillThenSetsExactly) {
    Rest tile;
    tile.lastLocalPosition = {3, 0, 1};
    tile.lastLocalEulerAngles = {0, 180, 0};
    Glide g = StartGlide(tile, {3, 0, 1}, {0, 180, 0});
    const std::vector<TilePose> shown = RunGlide(g, tile, 1.0f / 60);
    EXPECT_GE(shown.size(), 20u);  // about a third of a second of frames
    for (const TilePose& p : shown) {
        EXPECT_EQ(p.position, (Float3{3, 0, 1}));
        EXPECT_EQ(p.rotation, (Float3{0, 180, 0}));
    }
}

// A second pass starts a new glide while the first still runs: the new one was fixed against
// the old start, and once the first ends it carries on from the first one's target. The glide
// started last ends last and leaves the tile at the newest place.
TEST(Glide, OverlappingGlidesEndAtTheNewestPlace) {
    Rest tile;
    Glide first = StartGlide(tile, {10, 0, 0}, {0, 0, 0});
    TilePose pose;
    ASSERT_TRUE(StepGlide(first, tile, 0.1f, pose));  // t = 0
    ASSERT_TRUE(StepGlide(first, tile, 0.1f, pose));  // t = 0.3
    Glide second = StartGlide(tile, {20, 0, 0}, {0, 0, 0});
    EXPECT_EQ(second.diffPos, (Float3{20, 0, 0}));
    ASSERT_TRUE(StepGlide(second, tile, 0.1f, pose));
    EXPECT_EQ(pose.position.x, 0);  // still from the old start

    RunGlide(first, tile, 0.1f);
    EXPECT_EQ(tile.lastLocalPosition, (Float3{10, 0, 0}));
    ASSERT_TRUE(StepGlide(second, tile, 0.1f, pose));
    EXPECT_NEAR(pose.position.x, 10 + 20 * 0.3f, 1e-4);  // from the first glide's target

    const std::vector<TilePose> rest = RunGlide(second, tile, 0.1f);
    EXPECT_EQ(rest.back().position, (Float3{20, 0, 0}));
    EXPECT_EQ(tile.lastLocalPosition, (Float3{20, 0, 0}));
}

}  // namespace
}  // namespace board_test
