// The layout pass over hand-built chains and the grid helpers it is made of.

#include "board/layout.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "case_name.h"
#include "support/chain_builder.h"

namespace board_test {
namespace {

// ---- Grid helpers ----

TEST(RoundHalfToEven, HalvesGoToTheEvenNeighbour) {
    // A tie goes to the even integer, so 1.5 and 2.5 both give 2 while 3.5 gives 4. The values
    // 2.4, 2.6 and -2.6 are no ties and go to the nearest integer.
    const struct {
        double in;
        int32_t out;
    } rows[] = {{0.5, 0},   {1.5, 2}, {2.5, 2}, {3.5, 4},   {-0.5, 0}, {-1.5, -2},
                {-2.5, -2}, {2.4, 2}, {2.6, 3}, {-2.6, -3}, {7.0, 7},  {-7.0, -7}};
    for (const auto& r : rows) EXPECT_EQ(RoundHalfToEven(r.in), r.out) << r.in;
}

// Converting an out-of-range double to an integer is undefined in C++, so the helper has to clamp
// first; NaN has no nearest end and becomes 0.
TEST(RoundHalfToEven, SaturatesOutsideTheIntRange) {
    EXPECT_EQ(RoundHalfToEven(HUGE_VAL), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(RoundHalfToEven(-HUGE_VAL), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(RoundHalfToEven(1e12), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(RoundHalfToEven(std::nan("")), 0);
    // 20 divided by a ratio of 0 is infinity, which saturates, so a zero ratio acts as a height
    // limit that is practically never reached.
    EXPECT_EQ(MaxYFor(20, 0.0f), std::numeric_limits<int32_t>::max());
}

TEST(GridHelpers, HalfVecAndMiddlePosRoundHalvesToEven) {
    EXPECT_EQ(halfVec({2, -4}), (GridPoint{1, -2}));
    EXPECT_EQ(halfVec({3, -3}), (GridPoint{2, -2}));
    EXPECT_EQ(halfVec({1, -1}), (GridPoint{0, 0}));
    // Axes round separately: 2.5 drops to 2 while 3.5 rises to 4, so halving an odd vector can
    // slightly change its direction.
    EXPECT_EQ(halfVec({5, 7}), (GridPoint{2, 4}));
    EXPECT_EQ(middlePos({7, 1}, {7, -1}), (GridPoint{7, 0}));
    EXPECT_EQ(middlePos({0, 0}, {1, 3}), (GridPoint{0, 2}));
    // The x sum is -3, whose half -1.5 is a tie and goes to -2; the y sum -6 halves exactly.
    EXPECT_EQ(middlePos({-4, 0}, {1, -6}), (GridPoint{-2, -3}));
    EXPECT_EQ(toNegative({2, -3}), (GridPoint{-2, 3}));
}

// The magnitudes are added, not subtracted: 23 and -1 make 24, over 20, while -3 and -4 make 7,
// over 6, although they lie only 1 apart.
TEST(GridHelpers, IsTooFarComparesTheSpanWithTheLimit) {
    EXPECT_TRUE(IsTooFar(23, -1, 20));
    EXPECT_FALSE(IsTooFar(19, -1, 20));
    EXPECT_FALSE(IsTooFar(-11, 9, 20));  // exactly the limit is still allowed
    EXPECT_TRUE(IsTooFar(-11, 10, 20));
    EXPECT_TRUE(IsTooFar(-3, -4, 6));  // magnitudes, whatever the signs
}

// The corners are kept per axis, so a corner need not be a point that was fed in: -5 comes from
// the second point and -2 from the first. The third point lies inside and changes nothing.
TEST(GridHelpers, BoxOnlyGrows) {
    LayoutState s;
    updateMinPointMaxPoint(s, {3, -2});
    updateMinPointMaxPoint(s, {-5, 4});
    updateMinPointMaxPoint(s, {1, 1});
    EXPECT_EQ(s.min_point, (GridPoint{-5, -2}));
    EXPECT_EQ(s.max_point, (GridPoint{3, 4}));
}

// ---- Step check and turn ----

struct TurnCase {
    const char* what;
    int32_t maxX, maxY;
    // vec is one step of length 2, the distance between neighbouring half centres, and start is
    // the half centre the step leaves from.
    GridPoint vec, start;
    int multiplier;
    GridPoint expected;
};

class AdjustVecTurns : public ::testing::TestWithParam<TurnCase> {};

// adjustVec tests start + vec * multiplier against the opposite side of the box. With limit 6, a
// step right from x = 1 reaches 3, and 3 + 2 = 5 fits; from x = 3 it reaches 5, and 5 + 2 = 7
// turns. A turn heads back towards the axis; on the axis itself it goes clockwise: right, down,
// left, up. A step that ends inside the box is kept even when the box is already wider than the
// limit.
TEST_P(AdjustVecTurns, AgainstBoxMinus2To2) {
    const TurnCase& c = GetParam();
    LayoutState s;
    s.maxX = c.maxX;
    s.maxY = c.maxY;
    s.min_point = {-2, -2};
    s.max_point = {2, 2};
    EXPECT_EQ(adjustVec(s, c.vec, c.start, c.multiplier), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, AdjustVecTurns,
    ::testing::Values(TurnCase{"fits: unchanged", 6, 6, {2, 0}, {1, 0}, 1, {2, 0}},
                      TurnCase{"right, above the axis: down", 6, 6, {2, 0}, {3, 1}, 1, {0, -2}},
                      TurnCase{"right, below the axis: up", 6, 6, {2, 0}, {3, -1}, 1, {0, 2}},
                      TurnCase{"right on the axis: down", 6, 6, {2, 0}, {3, 0}, 1, {0, -2}},
                      TurnCase{"left on the axis: up", 6, 6, {-2, 0}, {-3, 0}, 1, {0, 2}},
                      TurnCase{"left, above the axis: down", 6, 6, {-2, 0}, {-3, 1}, 1, {0, -2}},
                      TurnCase{"left, below the axis: up", 6, 6, {-2, 0}, {-3, -1}, 1, {0, 2}},
                      TurnCase{"up, right of the axis: left", 6, 6, {0, 2}, {1, 3}, 1, {-2, 0}},
                      TurnCase{"up, left of the axis: right", 6, 6, {0, 2}, {-1, 3}, 1, {2, 0}},
                      TurnCase{"up on the axis: right", 6, 6, {0, 2}, {0, 3}, 1, {2, 0}},
                      TurnCase{"down on the axis: left", 6, 6, {0, -2}, {0, -3}, 1, {-2, 0}},
                      TurnCase{"down, right of the axis: left", 6, 6, {0, -2}, {1, -3}, 1, {-2, 0}},
                      TurnCase{"down fits", 6, 6, {0, -2}, {0, -1}, 1, {0, -2}},
                      TurnCase{"multiplier looks further ahead", 6, 6, {2, 0}, {1, 0}, 2, {0, -2}},
                      TurnCase{"width limit alone", 6, 99, {2, 0}, {3, 0}, 1, {0, -2}},
                      TurnCase{"height limit alone", 99, 6, {0, 2}, {0, 3}, 1, {2, 0}},
                      TurnCase{"inside the box never turns", 2, 2, {2, 0}, {-2, 0}, 1, {2, 0}}),
    [](const auto& info) { return CaseName(info.param.what); });

// ---- Limits ----

TEST(LayoutLimits, MaxXGrowsWithTheLaidTiles) {
    const struct {
        int n;
        int32_t maxX;
    } rows[] = {{0, 20},  {1, 20},  {13, 20}, {14, 21}, {15, 23}, {16, 24},
                {17, 26}, {18, 27}, {19, 29}, {20, 30}, {28, 42}};
    for (const auto& r : rows) EXPECT_EQ(MaxXFor(r.n), r.maxX) << "n = " << r.n;
}

// maxY is maxX divided by the ratio. The rows with ratio 2 are ties: 10.5 goes down to 10, while
// 11.5 and 13.5 go up to 12 and 14.
TEST(LayoutLimits, MaxYFollowsTheBoardRatioHalvesToEven) {
    const struct {
        int32_t maxX;
        float ratio;
        int32_t maxY;
    } rows[] = {{20, 0.5f, 40}, {20, 0.8f, 25}, {20, 1.25f, 16},
                {21, 2.0f, 10}, {23, 2.0f, 12}, {27, 2.0f, 14}};
    for (const auto& r : rows)
        EXPECT_EQ(MaxYFor(r.maxX, r.ratio), r.maxY) << r.maxX << "/" << r.ratio;
}

TEST(LayoutLimits, PassResetsBoxAndLimitsEvenOnAnEmptyBoard) {
    Board board;
    BoardPlaces places;
    LayoutState s;
    // Stale values from an imagined earlier pass; the box only grows, so without a reset the old
    // corners at 7 would survive.
    s.maxX = 5;
    s.min_point = {-7, -7};
    s.max_point = {7, 7};
    LayDominoesOnBoard(board, 0.8f, s, places);
    EXPECT_EQ(s.maxX, 20);
    EXPECT_EQ(s.maxY, 25);
    EXPECT_EQ(s.min_point, (GridPoint{0, 0}));
    EXPECT_EQ(s.max_point, (GridPoint{0, 0}));
}

// ---- Places of hand-built chains ----

// Where a laid tile is expected to lie.
struct Place {
    Pips tile;
    // bottom is the centre of the half showing values[0], top that of values[1].
    GridPoint bottom, top;
    float yaw;
};

// Checks just the tiles listed, so a test may leave out those it does not care about. The chain
// must have been laid out first.
void ExpectPlaces(const ChainBuilder& b, const std::vector<Place>& places) {
    for (const Place& p : places) {
        const DominoManager& t = b[p.tile];
        const TilePlace& at = b.place(p.tile);
        SCOPED_TRACE(::testing::Message() << "tile [" << t.values[0] << "," << t.values[1] << "]");
        EXPECT_EQ(at.bottom_pos, p.bottom);
        EXPECT_EQ(at.top_pos, p.top);
        // Compared as plain numbers, not as angles: -90 and 270 would count as different.
        EXPECT_EQ(YawOf(at), p.yaw);
    }
}

TEST(FirstTile, PlainLiesAlongXWithLowHalfLeft) {
    ChainBuilder b;
    b.Start({2, 5}).Layout();
    ExpectPlaces(b, {{{2, 5}, {-1, 0}, {1, 0}, 0}});
    // A plain tile leaves initVec at zero; the direction is recorded for doubles.
    EXPECT_EQ(b.place(2, 5).initVec, (GridPoint{0, 0}));
    EXPECT_EQ(b.place(2, 5).connected_so_far, 0);
    EXPECT_EQ(b.state.min_point, (GridPoint{-1, 0}));
    EXPECT_EQ(b.state.max_point, (GridPoint{1, 0}));
}

TEST(FirstTile, DoubleStandsAcrossTheLine) {
    ChainBuilder b;
    b.Start({4, 4}).Layout();
    ExpectPlaces(b, {{{4, 4}, {0, -1}, {0, 1}, -90}});
    // The line runs along +x although the tile stands upright; the first tile attached to this
    // double follows this vector.
    EXPECT_EQ(b.place(4, 4).initVec, (GridPoint{2, 0}));
}

// A Draw hand of five tiles, as the pass after the fifth places them:
//   [2,5] first; [5,6] on [2,5] at 5 (plain on plain, looking k = 4 ahead for the double beyond);
//   [6,6] on [5,6] at 6 (double across the line, k = 3); [1,6] on [6,6] at 6 (plain on a
//   double, no check); [2,3] on [2,5] at 2 (plain on plain, k = 1).
ChainBuilder WorkedExample() {
    // Layout is left to the caller, so one test can run a single pass and another can run two over
    // the same chain.
    ChainBuilder b;
    b.Start({2, 5}).Lay({5, 6}, {2, 5}, 5).Lay({6, 6}, {5, 6}, 6).Lay({1, 6}, {6, 6}, 6);
    b.Lay({2, 3}, {2, 5}, 2);
    return b;
}

// The limit is 20 for five tiles. [5,6] starts from x = 1 and looks four steps ahead to 9; with
// the box's left side at -1 that makes 10, so it stays on the line. [1,6] touches the double with
// its 6, the top half, so its bottom half lies further out and the yaw is 180.
TEST(WorkedExample, FiveTileDrawHand) {
    ChainBuilder b = WorkedExample();
    b.Layout(0.5f);
    ExpectPlaces(b, {{{2, 5}, {-1, 0}, {1, 0}, 0},
                     {{5, 6}, {3, 0}, {5, 0}, 0},
                     {{6, 6}, {7, 1}, {7, -1}, 90},
                     {{1, 6}, {11, 0}, {9, 0}, 180},
                     {{2, 3}, {-3, 0}, {-5, 0}, 180}});
    EXPECT_EQ(b.place(6, 6).initVec, (GridPoint{2, 0}));
    // The count includes the link to [5,6] that the double was attached by, plus [1,6].
    EXPECT_EQ(b.place(6, 6).connected_so_far, 2);
    EXPECT_EQ(b.place(5, 6).initVec, (GridPoint{0, 0}));
    // The y extent of 1 either way comes from the double's halves alone; the x extent from the two
    // ends of the chain.
    EXPECT_EQ(b.state.min_point, (GridPoint{-5, -1}));
    EXPECT_EQ(b.state.max_point, (GridPoint{11, 1}));
}

TEST(WorkedExample, LayingOutTwiceGivesTheSamePlaces) {
    ChainBuilder b = WorkedExample();
    b.Layout(0.5f);
    // A copy, because the second pass writes into the same places. A pass that failed to restart
    // connected_so_far would show here as a count that differs from the first.
    const BoardPlaces first = b.places;
    const LayoutState firstState = b.state;
    b.Layout(0.5f);
    for (int id : b.board.layed_ids) {
        const TilePlace& x = first[id];
        const TilePlace& y = b.places[id];
        EXPECT_EQ(x.bottom_pos, y.bottom_pos) << id;
        EXPECT_EQ(x.top_pos, y.top_pos) << id;
        EXPECT_EQ(x.initVec, y.initVec) << id;
        EXPECT_EQ(x.connected_so_far, y.connected_so_far) << id;
    }
    EXPECT_EQ(firstState.min_point, b.state.min_point);
    EXPECT_EQ(firstState.max_point, b.state.max_point);
}

// A first double has no incoming link, so both sides are free: the first tile follows initVec to x
// = 2 and the second takes the negated vector to x = -2. There the 3 of [2,3] is its top half,
// which leaves the yaw at 0.
TEST(Doubles, SecondTileOnAFirstDoubleGoesTheOtherWay) {
    ChainBuilder b;
    b.Start({3, 3}).Lay({3, 4}, {3, 3}, 3).Lay({2, 3}, {3, 3}, 3).Layout();
    ExpectPlaces(b, {{{3, 4}, {2, 0}, {4, 0}, 0}, {{2, 3}, {-4, 0}, {-2, 0}, 0}});
    EXPECT_EQ(b.place(3, 3).connected_so_far, 2);
}

// Side arms start 2 from the centre, but the down and up arms start 3 away, because the double's
// own halves at y = -1 and 1 reach out to -2 and 2.
TEST(Spinner, FirstSpinnerArmsGoRightLeftDownUp) {
    ChainBuilder b(/*withSpinner=*/true);
    b.Start({3, 3}).Lay({3, 4}, {3, 3}, 3).Lay({2, 3}, {3, 3}, 3);
    b.Lay({3, 5}, {3, 3}, 3).Lay({3, 6}, {3, 3}, 3).Layout();
    ASSERT_TRUE(b.tile(3, 3).isSpinner);
    ExpectPlaces(b, {{{3, 3}, {0, -1}, {0, 1}, -90},
                     {{3, 4}, {2, 0}, {4, 0}, 0},
                     {{2, 3}, {-4, 0}, {-2, 0}, 0},
                     {{3, 5}, {0, -3}, {0, -5}, 90},
                     {{3, 6}, {0, 3}, {0, 5}, -90}});
    EXPECT_EQ(b.place(3, 3).connected_so_far, 4);
}

// The left side is already taken by [2,3], so the first new arm goes on to the right and the next
// two go down and up. The incoming link counts, which makes four with three arms.
TEST(Spinner, LaterSpinnerContinuesThenGoesDownThenUp) {
    ChainBuilder b(/*withSpinner=*/true);
    b.Start({2, 3}).Lay({3, 3}, {2, 3}, 3).Lay({3, 4}, {3, 3}, 3);
    b.Lay({3, 5}, {3, 3}, 3).Lay({3, 6}, {3, 3}, 3).Layout();
    ASSERT_TRUE(b.tile(3, 3).isSpinner);
    EXPECT_EQ(b.place(3, 3).initVec, (GridPoint{2, 0}));
    ExpectPlaces(b, {{{3, 3}, {3, 1}, {3, -1}, 90},
                     {{3, 4}, {5, 0}, {7, 0}, 0},
                     {{3, 5}, {3, -3}, {3, -5}, 90},
                     {{3, 6}, {3, 3}, {3, 5}, -90}});
    EXPECT_EQ(b.place(3, 3).connected_so_far, 4);
}

// Only the near half of an arm tile enters the box, so a tile laid on the up arm is tested
// against a box that reaches down to -3, not -5: with maxY 10 it fits (10 < 3 + 7 is false),
// with maxY 9 it turns right off the axis.
TEST(Spinner, ArmTilesPutOnlyTheirNearHalfInTheBox) {
    // Six tiles give maxX 20, so ratio 2.0 yields maxY 10, and 2.2 yields 9.09, rounded to 9. The
    // step starts at the up arm's far half, (0, 5), and reaches y = 7. When it turns, the near
    // half lands beside that start, at (2, 5).
    const struct {
        float ratio;
        int32_t maxY;
        GridPoint bottom, top;
    } rows[] = {{2.0f, 10, {0, 9}, {0, 7}}, {2.2f, 9, {4, 5}, {2, 5}}};
    for (const auto& r : rows) {
        ChainBuilder b(/*withSpinner=*/true);
        b.Start({3, 3}).Lay({3, 4}, {3, 3}, 3).Lay({2, 3}, {3, 3}, 3);
        b.Lay({3, 5}, {3, 3}, 3).Lay({3, 6}, {3, 3}, 3).Lay({1, 6}, {3, 6}, 6).Layout(r.ratio);
        ASSERT_EQ(b.state.maxY, r.maxY);
        EXPECT_EQ(b.place(1, 6).bottom_pos, r.bottom) << "maxY " << r.maxY;
        EXPECT_EQ(b.place(1, 6).top_pos, r.top) << "maxY " << r.maxY;
        EXPECT_EQ(b.state.min_point.y, -3) << "the down arm's far half stays out of the box";
    }
}

// [0,1] then five plain tiles to the right: the fifth ends at x = 21, the sixth would reach
// x = 23 and turns down on the axis, and the next one continues down.
TEST(StraightRun, TurnsDownWhenTooWide) {
    ChainBuilder b;
    b.Start({0, 1}).Lay({1, 2}, {0, 1}, 1).Lay({2, 3}, {1, 2}, 2).Lay({3, 4}, {2, 3}, 3);
    b.Lay({4, 5}, {3, 4}, 4).Lay({5, 6}, {4, 5}, 5).Lay({0, 6}, {5, 6}, 6);
    b.Lay({0, 2}, {0, 6}, 0).Layout(0.5f);
    ExpectPlaces(b, {{{0, 1}, {-1, 0}, {1, 0}, 0},
                     {{1, 2}, {3, 0}, {5, 0}, 0},
                     {{2, 3}, {7, 0}, {9, 0}, 0},
                     {{3, 4}, {11, 0}, {13, 0}, 0},
                     {{4, 5}, {15, 0}, {17, 0}, 0},
                     {{5, 6}, {19, 0}, {21, 0}, 0},
                     // values (0, 6): the 6 half touches [5,6], so it is the top half.
                     {{0, 6}, {21, -4}, {21, -2}, -90},
                     {{0, 2}, {21, -6}, {21, -8}, 90}});
}

// Run [0,1] .. [4,5] along +x, then a double on [4,5]'s open end. The double makes [4,5] look
// further ahead on the next pass (links + 2, or links + 3 for the spinner).
TEST(LookAhead, LaterDoubleMakesAPlacedTileTurn) {
    // The double attaches to [5,6], so that is the tile that moves: 23 + 1 = 24 exceeds 20 and it
    // turns down from x = 17, while [4,5] keeps its place. The places therefore depend on the
    // whole chain, and a later lay can move a tile that was already shown.
    ChainBuilder b;
    b.Start({0, 1}).Lay({1, 2}, {0, 1}, 1).Lay({2, 3}, {1, 2}, 2).Lay({3, 4}, {2, 3}, 3);
    b.Lay({4, 5}, {3, 4}, 4).Lay({5, 6}, {4, 5}, 5).Layout(0.5f);
    ExpectPlaces(b, {{{5, 6}, {19, 0}, {21, 0}, 0}});

    b.Lay({6, 6}, {5, 6}, 6).Layout(0.5f);  // k = 3: 17 + 6 = 23 is too wide now
    ExpectPlaces(b, {{{4, 5}, {15, 0}, {17, 0}, 0},
                     {{5, 6}, {17, -2}, {17, -4}, 90},
                     {{6, 6}, {18, -6}, {16, -6}, 180}});
    EXPECT_EQ(b.place(6, 6).initVec, (GridPoint{0, -2}));
}

TEST(LookAhead, GrowsWithTheNeighbourDoublesLinks) {
    // [4,5] starts at x = 13: k = 3 reaches 19 and fits, k = 4 reaches 21 and turns. A plain
    // double looks links + 2 ahead, the spinner links + 3. The double itself looks links + 1
    // ahead: from x = 17 two steps are too wide, so it turns down too; after a turned [4,5] it
    // simply continues down.
    const struct {
        const char* what;
        bool spinner;
        bool secondTileOnDouble;
        // The first pair is the place of [4,5], the second that of the double [5,5].
        GridPoint bottom, top;
        GridPoint doubleBottom, doubleTop;
    } rows[] = {
        {"double, 1 link: k = 3", false, false, {15, 0}, {17, 0}, {18, -2}, {16, -2}},
        {"double, 2 links: k = 4", false, true, {13, -2}, {13, -4}, {14, -6}, {12, -6}},
        {"spinner, 1 link: k = 4", true, false, {13, -2}, {13, -4}, {14, -6}, {12, -6}},
    };
    for (const auto& r : rows) {
        ChainBuilder b(r.spinner);
        b.Start({0, 1}).Lay({1, 2}, {0, 1}, 1).Lay({2, 3}, {1, 2}, 2).Lay({3, 4}, {2, 3}, 3);
        b.Lay({4, 5}, {3, 4}, 4).Lay({5, 5}, {4, 5}, 5);
        // This tile is laid after [4,5] and the double, yet it moves both, because the pass uses
        // the double's full number of links when it places [4,5].
        if (r.secondTileOnDouble) b.Lay({5, 6}, {5, 5}, 5);
        b.Layout(0.5f);
        ASSERT_EQ(b.tile(5, 5).isSpinner, r.spinner);
        EXPECT_EQ(b.place(4, 5).bottom_pos, r.bottom) << r.what;
        EXPECT_EQ(b.place(4, 5).top_pos, r.top) << r.what;
        EXPECT_EQ(b.place(5, 5).bottom_pos, r.doubleBottom) << r.what;
        EXPECT_EQ(b.place(5, 5).top_pos, r.doubleTop) << r.what;
        // The direction is down in the three rows, whether the double turned by itself or followed
        // a turned [4,5].
        EXPECT_EQ(b.place(5, 5).initVec, (GridPoint{0, -2})) << r.what;
    }
}

// ---- Poses ----

TEST(Pose, YawAndPlacementPointFollowTheHalves) {
    const struct {
        GridPoint bottom, top;
        float yaw;
    } rows[] = {{{-1, 0}, {1, 0}, 0},
                {{11, 0}, {9, 0}, 180},
                {{21, -4}, {21, -2}, -90},
                {{7, 1}, {7, -1}, 90}};
    for (const auto& r : rows) {
        TilePlace t;
        t.bottom_pos = r.bottom;
        t.top_pos = r.top;
        const TilePose pose = PoseOf(t);
        // The object sits at the centre of the bottom half, not at the tile's middle, and grid y
        // becomes world z. The yaw then swings the top half round that point: 90 puts it towards
        // negative z, as for (7, 1) and (7, -1).
        EXPECT_EQ(pose.position,
                  (Float3{static_cast<float>(r.bottom.x), 0, static_cast<float>(r.bottom.y)}));
        EXPECT_EQ(pose.rotation, (Float3{0, r.yaw, 0}));
    }
}

}  // namespace
}  // namespace board_test
