/*
 * Checks how tiles join into a chain: the pip two tiles touch with, the links and laying numbers
 * stored on them, which tiles fit where, and the lay OpponentChoice picks. The tests lay tiles
 * with LayDomino or MakeBoard, then read the per-tile records or ask for the legal targets. Order
 * carries meaning here: moves follow the hand, targets follow the laying order, and OpponentChoice
 * takes the first of both.
 */
#include "match/chain.h"

#include <gtest/gtest.h>

#include "support/boards.h"

namespace {

// dominoManagers is indexed by tile id, not by laying order. The reference points into the board,
// so it shows later lays and must not outlive the board.
const DominoManager& At(const Board& b, Pips p) {
    return b.dominoManagers[static_cast<size_t>(T(p))];
}

// Touching value chosen by each rule, recorded on both tiles.
struct TouchCase {
    const char* name;
    std::vector<Lay> before;  // board before the lay
    Lay lay;
    int expected;
    friend void PrintTo(const TouchCase& c, std::ostream* os) { *os << c.name; }
};

class TouchingValueTest : public testing::TestWithParam<TouchCase> {};

// The value is asked for before the lay because it depends on which pips of the target are still
// open. LayDomino must then store the same value on each tile under the other's id; at() throws
// when a link is missing, which fails the test too.
TEST_P(TouchingValueTest, RecordedOnBothTiles) {
    const TouchCase& c = GetParam();
    Board board = MakeBoard(c.before);
    EXPECT_EQ(ChainTouchingValue(board, T(c.lay.tile), T(c.lay.onto)), c.expected);
    LayDomino(board, T(c.lay.tile), T(c.lay.onto));
    EXPECT_EQ(At(board, c.lay.tile).connected_dominoes.at(T(c.lay.onto)), c.expected);
    EXPECT_EQ(At(board, c.lay.onto).connected_dominoes.at(T(c.lay.tile)), c.expected);
}

// A double on either side settles the value by its own pip. A plain target with one pip taken
// offers the other: (3,5) with (0,3) on its 3 takes (5,6) at the 5. A lone plain target is touched
// at whichever pip matches.
INSTANTIATE_TEST_SUITE_P(
    Rules, TouchingValueTest,
    testing::Values(
        TouchCase{"DoubleLaidTakesItsPip", {{{1, 4}}}, {{4, 4}, {1, 4}}, 4},
        TouchCase{"OntoDoubleTakesDoublesPip", {{{4, 4}}}, {{2, 4}, {4, 4}}, 4},
        TouchCase{"LowTouchedSoHigh", {{{3, 5}}, {{0, 3}, {3, 5}}}, {{5, 6}, {3, 5}}, 5},
        TouchCase{"HighTouchedSoLow", {{{3, 5}}, {{5, 6}, {3, 5}}}, {{1, 3}, {3, 5}}, 3},
        TouchCase{"LoneHighPip", {{{2, 6}}}, {{1, 6}, {2, 6}}, 6},
        TouchCase{"LoneLowPip", {{{2, 6}}}, {{2, 4}, {2, 6}}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LayDomino, LayingOrderLinksAndDrawingOrder) {
    Board board;
    // The opening tile has nothing to touch and takes kStartOfBoard as its target.
    EXPECT_FALSE(LayDomino(board, T({3, 5}), kStartOfBoard));
    LayDomino(board, T({5, 6}), T({3, 5}));
    LayDomino(board, T({6, 6}), T({5, 6}));
    EXPECT_EQ(DrawingOrderBase(board, T({3, 5})), 0);
    EXPECT_EQ(DrawingOrderBase(board, T({5, 6})), 1);
    EXPECT_EQ(DrawingOrderBase(board, T({6, 6})), 2);

    EXPECT_EQ(board.layed_ids, Ids({{3, 5}, {5, 6}, {6, 6}}));
    EXPECT_EQ(At(board, {3, 5}).layed_id, 0);
    // The opening tile was laid on nothing and reads 0 here, which is also a tile id, so this
    // field alone does not tell the two apart.
    EXPECT_EQ(At(board, {3, 5}).first_connected_id, 0);
    EXPECT_EQ(At(board, {5, 6}).layed_id, 1);
    EXPECT_EQ(At(board, {5, 6}).first_connected_id, T({3, 5}));
    EXPECT_EQ(At(board, {6, 6}).layed_id, 2);
    EXPECT_EQ(At(board, {3, 5}).connected_count, 1);
    // The middle tile has both links, the one it was laid with and the one laid on it later.
    EXPECT_EQ(At(board, {5, 6}).connected_count, 2);
    EXPECT_EQ(At(board, {6, 6}).connected_count, 1);
}

// LayDomino returns true just for the lay that makes a spinner. That is the first double on a
// board with gameHasSpinner set, whether it opens the board or comes later.
TEST(LayDomino, SpinnerIsTheFirstDoubleOnlyInSpinnerModes) {
    Board fives;
    fives.gameHasSpinner = true;
    EXPECT_FALSE(LayDomino(fives, T({2, 5}), kStartOfBoard));
    EXPECT_TRUE(LayDomino(fives, T({5, 5}), T({2, 5})));
    // Also a double, but the board already has its spinner, so this one stays ordinary.
    EXPECT_FALSE(LayDomino(fives, T({2, 2}), T({2, 5})));
    EXPECT_TRUE(At(fives, {5, 5}).isSpinner);
    EXPECT_FALSE(At(fives, {2, 2}).isSpinner);
    EXPECT_TRUE(fives.spinnerPosed);

    Board opening = MakeBoard({{{6, 6}}}, true);
    EXPECT_TRUE(At(opening, {6, 6}).isSpinner);

    Board draw;
    EXPECT_FALSE(LayDomino(draw, T({6, 6}), kStartOfBoard));
    EXPECT_FALSE(LayDomino(draw, T({5, 6}), T({6, 6})));
    EXPECT_FALSE(At(draw, {6, 6}).isSpinner);
    EXPECT_FALSE(draw.spinnerPosed);
}

TEST(LegalMoves, EmptyBoardMakesEveryTileStartTheBoard) {
    const Board board;
    const std::vector<int> hand = Ids({{6, 6}, {0, 1}, {2, 4}});
    const MoveMap moves = BuildListOfPossibleMoves(board, hand);
    ASSERT_EQ(moves.size(), 3u);
    size_t i = 0;
    for (const auto& [tile, targets] : moves) {
        // The moves keep the order of the hand and are not sorted by id: (6,6) comes first here.
        // OpponentChoice depends on this.
        EXPECT_EQ(tile, hand[i++]);
        EXPECT_EQ(targets, std::vector<int>{kStartOfBoard});
    }
}

TEST(LegalMoves, OpenEndsOfANonDouble) {
    Board board = MakeBoard({{{3, 5}}});
    const std::vector<int> hand = Ids({{0, 1}, {3, 4}, {1, 5}, {5, 6}});
    // A tile that fits nowhere is left out altogether and not listed with an empty set of targets.
    MoveMap moves = BuildListOfPossibleMoves(board, hand);
    EXPECT_FALSE(moves.contains(T({0, 1})));
    EXPECT_TRUE(moves.contains(T({3, 4})));
    EXPECT_TRUE(moves.contains(T({1, 5})));

    LayDomino(board, T({5, 6}), T({3, 5}));
    moves = BuildListOfPossibleMoves(board, Ids({{3, 4}, {1, 5}}));
    // (3,5) now only takes a 3; (1,5) fits nowhere (the 5 is covered, (5,6) shows a 6).
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves.front().first, T({3, 4}));
    EXPECT_EQ(moves.front().second, std::vector<int>{T({3, 5})});
}

TEST(LegalMoves, TargetsListedInLayingOrderEachOnce) {
    // (2,6) in the middle; (1,6) and (2,4) at the two ends showing 1 and 4.
    const Board board = MakeBoard({{{2, 6}}, {{1, 6}, {2, 6}}, {{2, 4}, {2, 6}}});
    // (4,6) finds only the open 4, as the 6 of (2,6) is covered. (1,4) fits both ends and names
    // (1,6) first because it was laid before (2,4).
    const MoveMap moves = BuildListOfPossibleMoves(board, Ids({{4, 6}, {1, 4}, {2, 5}}));
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(*moves.find(T({4, 6})), Ids({{2, 4}}));
    EXPECT_EQ(*moves.find(T({1, 4})), Ids({{1, 6}, {2, 4}}));
    EXPECT_FALSE(moves.contains(T({2, 5})));  // the 2 and 6 of (2,6) are both covered
    // A double at one end fits only where its pip is open.
    const Board chain = MakeBoard({{{2, 6}}, {{6, 6}, {2, 6}}});
    // The 2 of (2,6) is still open, while its 6 lies against (6,6), so a further 6 can go on the
    // double alone.
    EXPECT_EQ(TargetsOf(chain, T({2, 2})), Ids({{2, 6}}));
    EXPECT_EQ(TargetsOf(chain, T({5, 6})), Ids({{6, 6}}));
}

// How many tiles a double takes before it drops out of every list.
struct DoubleLinksCase {
    const char* name;
    bool spinnerMode;
    bool doubleFirst;  // the double opens the board, else it is laid on (3,6)
    // Includes the link to the tile the double was laid on, so a plain double laid later has room
    // for one more.
    int mostLinks;
    friend void PrintTo(const DoubleLinksCase& c, std::ostream* os) { *os << c.name; }
};

class DoubleLinksTest : public testing::TestWithParam<DoubleLinksCase> {};

TEST_P(DoubleLinksTest, AcceptsItsPipUntilFull) {
    const DoubleLinksCase& c = GetParam();
    Board board;
    board.gameHasSpinner = c.spinnerMode;
    if (c.doubleFirst) {
        LayDomino(board, T({6, 6}), kStartOfBoard);
    } else {
        LayDomino(board, T({3, 6}), kStartOfBoard);
        LayDomino(board, T({6, 6}), T({3, 6}));
    }
    // Five tiles are one more than a spinner can hold, so even the fullest case gets to see a
    // refusal. (3,6) is missing because it opens the board when the double does not.
    const std::vector<Pips> sixes = {{0, 6}, {1, 6}, {2, 6}, {4, 6}, {5, 6}};
    for (Pips tile : sixes) {
        const std::vector<int> targets = TargetsOf(board, T(tile));
        const bool offered = std::find(targets.begin(), targets.end(), T({6, 6})) != targets.end();
        if (At(board, {6, 6}).connected_count >= c.mostLinks) {
            EXPECT_FALSE(offered) << "links " << At(board, {6, 6}).connected_count;
            break;
        }
        ASSERT_TRUE(offered) << "links " << At(board, {6, 6}).connected_count;
        LayDomino(board, T(tile), T({6, 6}));
    }
    // Checked again after the loop, so a run that never reached the break is held to the same
    // count.
    EXPECT_EQ(At(board, {6, 6}).connected_count, c.mostLinks);
}

INSTANTIATE_TEST_SUITE_P(Doubles, DoubleLinksTest,
                         testing::Values(DoubleLinksCase{"SpinnerOpening", true, true, 4},
                                         DoubleLinksCase{"SpinnerLaidLater", true, false, 4},
                                         DoubleLinksCase{"PlainDoubleOpening", false, true, 2},
                                         DoubleLinksCase{"PlainDoubleLaidLater", false, false, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LegalMoves, SecondDoubleAfterSpinnerStaysOrdinary) {
    Board board = MakeBoard({{{5, 5}}, {{3, 5}, {5, 5}}, {{3, 3}, {3, 5}}}, true);
    EXPECT_FALSE(At(board, {3, 3}).isSpinner);
    // This is the second link of (3,3), after the one to (3,5), and fills it. (1,3) then has no
    // place, since (0,3) shows a 0 and the 3 of (3,5) is covered.
    LayDomino(board, T({0, 3}), T({3, 3}));
    EXPECT_EQ(At(board, {3, 3}).connected_count, 2);
    EXPECT_TRUE(TargetsOf(board, T({1, 3})).empty());
}

TEST(OpponentChoice, FirstPlayableTileAtItsEarliestTarget) {
    const Board board = MakeBoard({{{2, 6}}, {{1, 6}, {2, 6}}, {{2, 4}, {2, 6}}});
    // (0,5) does not fit; (1,4) is the first playable tile, fitting (1,6) then (2,4).
    const MoveMap moves = BuildListOfPossibleMoves(board, Ids({{0, 5}, {1, 4}, {1, 1}}));
    EXPECT_EQ(OpponentChoice(moves), std::make_pair(T({1, 4}), T({1, 6})));
    // On an empty board the first tile of the hand opens, whatever doubles follow it.
    const MoveMap opening = BuildListOfPossibleMoves(Board{}, Ids({{0, 2}, {6, 6}}));
    EXPECT_EQ(OpponentChoice(opening), std::make_pair(T({0, 2}), kStartOfBoard));
    // With nothing to play both halves of the pair are -1.
    EXPECT_EQ(OpponentChoice(MoveMap{}), std::make_pair(-1, -1));
}

}  // namespace
