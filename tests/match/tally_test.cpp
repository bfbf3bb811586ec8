/*
 * Checks the scoring that closes a hand and a match, and the count-up of the shown scores. Table
 * rows feed tile hands through DecideHand and compare the resulting winner, message, side and
 * award. Separate tests pass hand-built results to AwardHand, which updates the match points, and
 * give final points to ApplyMatchEnd. The count-up tests drive StartCountUp and StepCountUp
 * through a helper that records the shown pair after a step, then compare that list with one built
 * by plain arithmetic.
 */
#include "match/tally.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "support/boards.h"

namespace {

struct TallyCase {
    const char* name;
    // Indexed by seat, and the number of entries is the number of players. An empty inner list is
    // a seat that has laid its last tile, so {{}, {{3, 4}, {6, 6}}} is a two-player hand won by
    // seat 0.
    std::vector<std::vector<Pips>> hands;
    // In the domino rows this is the seat with the empty hand. In the blocked rows it does not
    // pick the winner: BlockedLowerTotalWins has turn 1 and winner 0.
    int playerTurn;
    int gameType;
    HandResult expected;
    // GoogleTest finds this through argument-dependent lookup and prints the row's name when a
    // case fails, instead of its raw bytes.
    friend void PrintTo(const TallyCase& c, std::ostream* os) { *os << c.name; }
};

class TallyTest : public testing::TestWithParam<TallyCase> {};

TEST_P(TallyTest, DecidesWinnerMessageAndAward) {
    const TallyCase& c = GetParam();
    std::vector<PlayerManager> players = SeatsHolding(c.hands);
    const HandResult r =
        DecideHand(players, c.playerTurn, static_cast<int>(players.size()), c.gameType);
    EXPECT_EQ(r.winningPlayer, c.expected.winningPlayer);
    EXPECT_EQ(r.msgKey, c.expected.msgKey);
    EXPECT_EQ(r.awardSide, c.expected.awardSide);
    EXPECT_EQ(r.award, c.expected.award);
    EXPECT_EQ(r.domino, c.expected.domino);
}

constexpr int kDraw = 0;
constexpr int kBlock = 1;
constexpr int kFives = 2;

// A domino awards the pips left in the other hands: 7 + 12 = 19, which Fives rounds to the nearest
// multiple of five, 20. A two-player block awards the loser's total, not the difference: 1 against
// 11 gives 11. With four seats the lower side wins, but the award counts all hands except the
// winning seat's, the partner's included: 15 + 15 + 13 = 43 for seat 2, or 45 in Fives.
INSTANTIATE_TEST_SUITE_P(
    Hands, TallyTest,
    testing::Values(
        TallyCase{"LocalDominoes", {{}, {{3, 4}, {6, 6}}}, 0, kDraw, {0, 6, 0, 19, true}},
        TallyCase{"LocalDominoesFives", {{}, {{3, 4}, {6, 6}}}, 0, kFives, {0, 6, 0, 20, true}},
        TallyCase{"OpponentDominoes", {{{1, 2}}, {}}, 1, kDraw, {1, 7, 1, 3, true}},
        TallyCase{"FivesRoundsTwelveDown", {{}, {{6, 6}}}, 0, kFives, {0, 6, 0, 10, true}},
        TallyCase{"FivesRoundsThirteenUp", {{}, {{6, 6}, {0, 1}}}, 0, kFives, {0, 6, 0, 15, true}},
        TallyCase{"FivesRoundsTwoToZero", {{{0, 2}}, {}}, 1, kFives, {1, 7, 1, 0, true}},
        TallyCase{"BlockedLowerTotalWins", {{{0, 1}}, {{5, 6}}}, 1, kBlock, {0, 9, 0, 11, false}},
        TallyCase{
            "BlockedOpponentLower", {{{5, 6}}, {{0, 1}, {0, 2}}}, 0, kBlock, {1, 9, 1, 11, false}},
        // 10 against 10: (1,2) in seat 1 is the lowest tile.
        TallyCase{"BlockedEqualTotalsLowestTile",
                  {{{4, 6}}, {{3, 4}, {1, 2}}},
                  1,
                  kBlock,
                  {1, 9, 1, 10, false}},
        // Lowest tile (0,3) is in seat 0; ties for it go to the earlier seat.
        TallyCase{"BlockedEqualTotalsEarlierSeat",
                  {{{0, 3}, {2, 2}}, {{1, 2}, {0, 4}}},
                  0,
                  kBlock,
                  {0, 9, 0, 7, false}},
        // Seat 0 lays its last tile while seat 1 holds only the double blank.
        TallyCase{"DominoWhileOtherHoldsDoubleBlank", {{}, {{0, 0}}}, 0, kDraw, {0, 6, 0, 0, true}},
        TallyCase{"BlockedOpponentHoldsDoubleBlank",
                  {{{1, 3}}, {{0, 0}}},
                  1,
                  kBlock,
                  {1, 9, 1, 4, false}},
        TallyCase{
            "BlockedLocalHoldsDoubleBlank", {{{0, 0}}, {{2, 2}}}, 1, kBlock, {0, 9, 0, 4, false}},
        // Sides 30 (seats 0, 1) against 24 (seats 2, 3).
        TallyCase{"FourBlockedSideTotals",
                  {{{6, 6}, {1, 2}}, {{5, 5}, {2, 3}}, {{4, 6}, {0, 1}}, {{5, 6}, {0, 2}}},
                  3,
                  kBlock,
                  {2, 10, 1, 43, false}},
        TallyCase{"FourBlockedSideTotalsFives",
                  {{{6, 6}, {1, 2}}, {{5, 5}, {2, 3}}, {{4, 6}, {0, 1}}, {{5, 6}, {0, 2}}},
                  3,
                  kFives,
                  {2, 10, 1, 45, false}},
        TallyCase{"FourBlockedLocalSideLower",
                  {{{0, 1}}, {{0, 2}}, {{6, 6}}, {{5, 5}}},
                  2,
                  kBlock,
                  {0, 10, 0, 24, false}},
        // Equal sides (8 and 8); seat 3 holds only (0,0), which is the lowest tile: blocked,
        // not a domino.
        TallyCase{"FourBlockedDoubleBlankEqualSides",
                  {{{3, 4}}, {{0, 1}}, {{2, 6}}, {{0, 0}}},
                  0,
                  kBlock,
                  {3, 10, 1, 16, false}},
        TallyCase{"FourPartnerDominoes",
                  {{{1, 2}}, {}, {{3, 3}}, {{0, 5}}},
                  1,
                  kDraw,
                  {1, 6, 0, 14, true}},
        TallyCase{"FourOpponentDominoes",
                  {{{1, 2}}, {{4, 4}}, {{3, 3}}, {}},
                  3,
                  kDraw,
                  {3, 7, 1, 17, true}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AwardHand, CreditsTheSideAndEndsTheMatchAtTheTarget) {
    StaticData data;
    data.yourPoints = 90;
    data.opponentPoints = 70;
    std::array<int, 2> handPoints{0, 0};
    // 90 + 25 would be 115, so the match score stops at the target of 100, while the hand points
    // still record the full 25.
    EXPECT_TRUE(AwardHand(data, HandResult{0, 6, 0, 25, true}, 100, handPoints));
    EXPECT_EQ(data.yourPoints, 100);
    EXPECT_EQ(data.opponentPoints, 70);
    EXPECT_EQ(handPoints, (std::array<int, 2>{25, 0}));

    StaticData other;
    other.opponentPoints = 120;
    std::array<int, 2> otherPoints{0, 0};
    EXPECT_FALSE(AwardHand(other, HandResult{1, 7, 1, 25, true}, 150, otherPoints));
    EXPECT_EQ(other.opponentPoints, 145);
    EXPECT_EQ(otherPoints, (std::array<int, 2>{0, 25}));
    // Continues from the 145 left by the call above: 145 + 10 passes 150, so the score is held at
    // 150 and the match ends.
    EXPECT_TRUE(AwardHand(other, HandResult{1, 9, 1, 10, false}, 150, otherPoints));
    EXPECT_EQ(other.opponentPoints, 150);
    EXPECT_EQ(other.yourPoints, 0);
}

TEST(MatchEnd, OnlyAWonMatchEarnsAStar) {
    struct Case {
        int you, opp;
        bool won;
    };
    // The last case has both sides on 100: a tie counts as not won, so the stars stay at their
    // starting 1000.
    for (const Case c : {Case{100, 40, true}, Case{40, 100, false}, Case{100, 100, false}}) {
        StaticData data;
        data.yourPoints = c.you;
        data.opponentPoints = c.opp;
        EXPECT_EQ(ApplyMatchEnd(data), c.won);
        EXPECT_EQ(data.stars, c.won ? 1001 : 1000);
    }
}

using Steps = std::vector<std::pair<int, int>>;

// The shown numbers after each step of a count-up towards scores that may change: `raise`
// gives the scores before step i (0 first).
Steps CountUpOf(int shownYou, int shownOpp, const std::function<std::pair<int, int>(int)>& raise) {
    const auto [you, opp] = raise(0);
    CountUp count = StartCountUp(shownYou, shownOpp, you, opp);
    Steps steps;
    // The bound keeps a count that never finishes from hanging the test; the overlong list then
    // fails the comparison.
    for (int i = 0; i < 1000; ++i) {
        const auto [y, o] = raise(i);
        // The step that reaches the scores still returns true and is recorded. The call after it
        // returns false and adds nothing, so equal starting numbers give an empty list.
        if (!StepCountUp(count, y, o)) break;
        steps.emplace_back(count.shownYou, count.shownOpp);
    }
    return steps;
}

Steps CountUpOf(int shownYou, int shownOpp, int you, int opp) {
    return CountUpOf(shownYou, shownOpp, [=](int) { return std::pair{you, opp}; });
}

Steps Column(int from, int to, int step, int other) {
    Steps steps;
    // Stops short of the target, which is then added exactly once, whether or not the step divides
    // the gap: 40 to 75 by 2 ends 74, 75. The step must be positive.
    for (int v = from + step; v < to; v += step) steps.emplace_back(v, other);
    steps.emplace_back(to, other);
    return steps;
}

TEST(CountUp, StepsOfOneOrTwoClampedAtTheScore) {
    EXPECT_EQ(CountUpOf(40, 10, 75, 10), Column(40, 75, 2, 10));  // 42, 44, ..., 74, 75
    EXPECT_EQ(CountUpOf(40, 10, 55, 10), Column(40, 55, 1, 10));  // 41, ..., 55
    EXPECT_EQ(CountUpOf(40, 10, 60, 10), Column(40, 60, 1, 10));  // a gap of 20 steps by 1
    EXPECT_TRUE(CountUpOf(40, 10, 40, 10).empty());
    // The other side's gap sets the step for both.
    const auto both = CountUpOf(0, 0, 5, 30);
    // The larger gap, 30, gives a step of 2, hence 30 / 2 = 15 entries. By the third, the first
    // side would show 6 but is held at 5.
    ASSERT_EQ(both.size(), 15u);
    EXPECT_EQ(both[0], std::make_pair(2, 2));
    EXPECT_EQ(both[2], std::make_pair(5, 6));
    EXPECT_EQ(both.back(), std::make_pair(5, 30));
    // A shown number above its score drops to it at the first step.
    EXPECT_EQ(CountUpOf(50, 0, 40, 2), (Steps{{40, 1}, {40, 2}}));
}

// A score raised while the count runs is counted to as well, with the step chosen at the
// start: a count by 1 stays by 1 however far the new score is, a count by 2 stays by 2.
TEST(CountUp, ScoreRaisedMidCountKeepsTheStep) {
    const auto raisedAfter3 = [](int before, int after) {
        return [=](int i) { return std::pair{i < 3 ? before : after, 0}; };
    };
    // Three steps by 1 show 3 when the score becomes 40. The remaining gap of 37 would give a step
    // of 2 if it were chosen again.
    EXPECT_EQ(CountUpOf(0, 0, raisedAfter3(5, 40)), Column(0, 40, 1, 0));
    EXPECT_EQ(CountUpOf(0, 0, raisedAfter3(30, 35)), Column(0, 35, 2, 0));
}

}  // namespace
