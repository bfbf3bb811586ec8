/*
 * Checks the All Fives arithmetic: the sum and list of open ends, the score that sum earns, the
 * side a seat's points go to, and the estimate made before a tile is laid. The table-driven suites
 * build a board with MakeBoard and compare against numbers worked out by hand. The last test needs
 * no such numbers: it plays seeded random games and holds EstimateLabel against CountOpenEnds on a
 * copy where the tile was really laid, so two separate computations have to agree.
 */
#include "match/allfives.h"

#include <gtest/gtest.h>

#include "base/random.h"
#include "support/boards.h"

namespace {

struct CountCase {
    // Becomes the name of the generated test, so it must be unique in its table and use only
    // letters, digits and underscores.
    const char* name;
    std::vector<Lay> lays;  // an All Fives board (first double is the spinner)
    int sum;
    // Compared in order, and in these cases the ends stand in the order their tiles were laid.
    std::vector<Pips> ends;
    int score;
    // GoogleTest finds this by argument-dependent lookup and prints the name on failure instead of
    // the raw bytes of the struct.
    friend void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }
};

class RealCountTest : public testing::TestWithParam<CountCase> {};

TEST_P(RealCountTest, SumsOpenEndsAndScoresMultiplesOfFive) {
    const CountCase& c = GetParam();
    const Board board = MakeBoard(c.lays, /*spinner=*/true);
    const OpenEnds open = CountOpenEnds(board);
    EXPECT_EQ(open.sum, c.sum);
    std::vector<int> ends;
    for (Pips p : c.ends) ends.push_back(T(p));
    EXPECT_EQ(open.ends, ends);
    EXPECT_EQ(AllFivesScore(open.sum), c.score);
}

// A lone plain tile counts both pips, 2 + 3 = 5. A double at an end also counts both, so (5,5)
// with only (0,5) on it gives 10 + 0 = 10, and with two tiles on it nothing, leaving 2 + 3 = 5.
// Four arms give 1 + 2 + 3 + 6 = 12, which is no multiple of five and scores 0.
INSTANTIATE_TEST_SUITE_P(
    Boards, RealCountTest,
    testing::Values(
        CountCase{"EmptyBoard", {}, 0, {}, 0},
        CountCase{"OpenFiveFive", {{{5, 5}}}, 10, {{5, 5}}, 10},
        CountCase{"OpenTwoThree", {{{2, 3}}}, 5, {{2, 3}}, 5},
        CountCase{"OpenFourSix", {{{4, 6}}}, 10, {{4, 6}}, 10},
        CountCase{"OpenBlankFive", {{{0, 5}}}, 5, {{0, 5}}, 5},
        CountCase{"OpenOneTwo", {{{1, 2}}}, 3, {{1, 2}}, 0},
        CountCase{"AllBlankScoresNothing", {{{0, 0}}}, 0, {{0, 0}}, 0},
        CountCase{"SpinnerWithOneLinkCountsBothPips",
                  {{{5, 5}}, {{0, 5}, {5, 5}}},
                  10,
                  {{5, 5}, {0, 5}},
                  10},
        CountCase{"SpinnerInsideCountsNothing",
                  {{{5, 5}}, {{2, 5}, {5, 5}}, {{3, 5}, {5, 5}}},
                  5,
                  {{2, 5}, {3, 5}},
                  5},
        CountCase{"DoubleEndAndFreeThree", {{{3, 6}}, {{6, 6}, {3, 6}}}, 15, {{3, 6}, {6, 6}}, 15},
        CountCase{
            "FourArmedSpinner",
            {{{4, 4}}, {{1, 4}, {4, 4}}, {{2, 4}, {4, 4}}, {{3, 4}, {4, 4}}, {{4, 6}, {4, 4}}},
            12,
            {{1, 4}, {2, 4}, {3, 4}, {4, 6}},
            0}),
    [](const auto& info) { return std::string(info.param.name); });

struct CreditCase {
    const char* name;
    int seat;
    int playerCount;
    int points;
    int you, opp;  // before
    int target;
    int youAfter, oppAfter;
    // The expected return value: true once the credited side stands at the target, also when it
    // lands there exactly, as 140 + 10 = 150 does.
    bool reached;
    friend void PrintTo(const CreditCase& c, std::ostream* os) { *os << c.name; }
};

class CreditTest : public testing::TestWithParam<CreditCase> {};

TEST_P(CreditTest, GoesToTheSeatsSideCappedAtTarget) {
    const CreditCase& c = GetParam();
    StaticData data;
    data.yourPoints = c.you;
    data.opponentPoints = c.opp;
    EXPECT_EQ(CreditAllFives(data, c.seat, c.playerCount, c.points, c.target), c.reached);
    EXPECT_EQ(data.yourPoints, c.youAfter);
    EXPECT_EQ(data.opponentPoints, c.oppAfter);
}

// Seat 1 changes sides with the table size: it is the opponent at two players and the local
// partner at four, where seats 2 and 3 form the other side. Points past the target are cut off, so
// 140 + 15 becomes 150.
INSTANTIATE_TEST_SUITE_P(
    Sides, CreditTest,
    testing::Values(CreditCase{"LocalSeat", 0, 2, 10, 30, 40, 150, 40, 40, false},
                    CreditCase{"Opponent", 1, 2, 15, 30, 40, 150, 30, 55, false},
                    CreditCase{"OpponentCapped", 1, 2, 15, 30, 140, 150, 30, 150, true},
                    CreditCase{"ExactlyTarget", 0, 2, 10, 140, 0, 150, 150, 0, true},
                    CreditCase{"PartnerScoresForUs", 1, 4, 20, 0, 0, 150, 20, 0, false},
                    CreditCase{"SeatTwoScoresForThem", 2, 4, 20, 0, 0, 150, 0, 20, false},
                    CreditCase{"SeatThreeCapped", 3, 4, 25, 0, 135, 150, 0, 150, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Estimation, CoveredEndIsLeftOut) {
    // (3,6) shows its 6, (1,3) its 1.
    const Board board = MakeBoard({{{3, 6}}, {{1, 3}, {3, 6}}}, true);
    // The target's open end is left out because the new tile will cover it: of 6 + 1, naming (3,6)
    // leaves 1 and naming (1,3) leaves 6.
    EXPECT_EQ(EstimateAllFives(board, T({3, 6})), 1);
    EXPECT_EQ(EstimateAllFives(board, T({1, 3})), 6);
    EXPECT_EQ(EstimateAllFives(Board{}, kStartOfBoard), 0);
}

TEST(Estimation, LoneTileCountsOnlyThePipLeftOpen) {
    const Board board = MakeBoard({{{2, 6}}}, true);
    // The third argument is the dragged tile, which settles the pip that gets covered. (2,3) meets
    // (2,6) at the 2 and leaves 6, (1,6) meets it at the 6 and leaves 2. Without it both pips
    // count, 2 + 6 = 8.
    EXPECT_EQ(EstimateAllFives(board, T({2, 6})), 8);  // dragged tile unknown
    EXPECT_EQ(EstimateAllFives(board, T({2, 6}), T({2, 3})), 6);
    EXPECT_EQ(EstimateAllFives(board, T({2, 6}), T({1, 6})), 2);
    // A lone double stays an end after the lay and keeps both pips.
    const Board spinner = MakeBoard({{{5, 5}}}, true);
    EXPECT_EQ(EstimateAllFives(spinner, T({5, 5}), T({0, 5})), 10);
}

// Unlike EstimateAllFives, the label includes what the held tile itself adds: for (2,3) onto (2,6)
// the estimate is 6 and the label 9.
struct LabelCase {
    const char* name;
    std::vector<Lay> lays;
    Pips held;
    Pips target;
    int label;
    friend void PrintTo(const LabelCase& c, std::ostream* os) { *os << c.name; }
};

class LabelTest : public testing::TestWithParam<LabelCase> {};

TEST_P(LabelTest, ShowsWhatLayingWouldLeaveOnTheEnds) {
    const LabelCase& c = GetParam();
    const Board board = MakeBoard(c.lays, /*spinner=*/true);
    EXPECT_EQ(EstimateLabel(board, T(c.held), T(c.target)), c.label);
}

// A laid double adds both pips, so (6,6) onto (2,6) shows 2 + 12 = 14. A spinner with one link is
// still an end, 10 + 0 = 10, and a second link takes it out of the count, 2 + 3 = 5.
INSTANTIATE_TEST_SUITE_P(
    Targets, LabelTest,
    testing::Values(
        // 6 left on (2,6) + 3 on the dragged tile (counting both pips of (2,6) would show 11).
        LabelCase{"LoneTileLowPipTouched", {{{2, 6}}}, {2, 3}, {2, 6}, 9},
        // (3,4) touches the lone (1,3) with its 3: 1 + 4, not 1 + 3 + 3.
        LabelCase{"LoneTileHighPipTouched", {{{1, 3}}}, {3, 4}, {1, 3}, 5},
        LabelCase{"DoubleOntoLoneTile", {{{2, 6}}}, {6, 6}, {2, 6}, 14},
        LabelCase{"OntoLoneSpinner", {{{5, 5}}}, {0, 5}, {5, 5}, 10},
        LabelCase{"OntoAnEnd", {{{3, 6}}, {{1, 3}, {3, 6}}}, {1, 4}, {1, 3}, 10},
        LabelCase{"OntoSpinnerWithOneLink", {{{5, 5}}, {{2, 5}, {5, 5}}}, {3, 5}, {5, 5}, 5}),
    [](const auto& info) { return std::string(info.param.name); });

// Plays a random legal game from a seeded deal and checks, before every lay, that the label of
// every target of every tile not yet laid equals the real count after laying it there.
TEST(Estimation, LabelEqualsTheCountAfterLayingOnRandomBoards) {
    // Counts the comparisons, so the test cannot pass on loops that found nothing to lay.
    int checked = 0;
    for (uint64_t seed = 1; seed <= 300; ++seed) {
        base::SeededRandom random(seed);
        Board board;
        board.gameHasSpinner = seed % 3 != 0;  // a third of the boards without a spinner
        std::vector<int> stock = InitialBoneyard();
        while (true) {
            std::vector<std::pair<int, int>> legal;
            for (int tile : stock) {
                for (int target : TargetsOf(board, tile)) {
                    // Laid on a copy, because the remaining candidates must be tried against the
                    // same board.
                    Board after = board;
                    LayDomino(after, tile, target);
                    ASSERT_EQ(EstimateLabel(board, tile, target), CountOpenEnds(after).sum)
                        << "seed " << seed << " tile " << tile << " onto " << target << " after "
                        << board.layed_ids.size() << " lays";
                    legal.emplace_back(tile, target);
                    ++checked;
                }
            }
            // Each round lays one tile and shrinks the stock, so this is reached at the latest
            // when the stock is empty.
            if (legal.empty()) break;
            const auto [tile, target] =
                legal[static_cast<size_t>(random.Range(static_cast<int>(legal.size())))];
            LayDomino(board, tile, target);
            stock.erase(std::find(stock.begin(), stock.end(), tile));
        }
    }
    EXPECT_GT(checked, 1000);
}

}  // namespace
