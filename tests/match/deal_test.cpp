/*
 * Checks how a hand begins: tiles are taken from the boneyard by random position and dealt one at
 * a time round the seats, then the seat with the best tile opens. The helper Deal runs
 * DistributeStartDominoes with a callback that hands each tile over, and the tests look at the
 * order it recorded, the hands and what is left. A scripted random source is used where exact
 * positions matter, a seeded one where a repeatable deal is enough.
 */
#include "match/deal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <set>

#include "support/boards.h"

namespace {

// Answers Range with scripted positions (the last one repeats) and records each m asked for.
class ScriptedRandom final : public base::Random {
  public:
    // The script needs at least one position, because Range reads the front without looking
    // whether there is one.
    explicit ScriptedRandom(std::deque<int> positions) : positions_(std::move(positions)) {}
    // Takes the front position and drops it unless it is the last, so the script cannot run dry. A
    // negative one counts back from m: -1 with m = 25 gives 24, the last place.
    int Range(int m) override {
        asked.push_back(m);
        int p = positions_.front();
        if (positions_.size() > 1) positions_.pop_front();
        return p < 0 ? m + p : p;  // negative: counted from the end
    }
    // The bounds in the order they were asked for, which show how many tiles the deal took to be
    // left each time.
    std::vector<int> asked;

  private:
    std::deque<int> positions_;
};

// The defaulted comparison lets whole deals be compared as vectors, tile and seat in order.
struct Dealt {
    int tile;
    int seat;
    friend bool operator==(const Dealt&, const Dealt&) = default;
};

// Deals count tiles to each seat and returns them in the order they were handed out. With
// removeFromBoneyard false the callback fills the hands but leaves the boneyard vector as it was.
std::vector<Dealt> Deal(std::vector<int>& boneyard, std::vector<PlayerManager>& players, int count,
                        base::Random& random, bool removeFromBoneyard = true) {
    std::vector<Dealt> order;
    DistributeStartDominoes(boneyard, count, static_cast<int>(players.size()), random,
                            [&](int tile, int seat) {
                                order.push_back({tile, seat});
                                if (removeFromBoneyard)
                                    GiveFromBoneyard(boneyard, players, tile, seat);
                                else
                                    players[static_cast<size_t>(seat)].DistributeDomino(tile);
                            });
    return order;
}

std::vector<PlayerManager> Seats(int count) {
    std::vector<PlayerManager> players;
    for (int i = 0; i < count; ++i) players.emplace_back(i);
    return players;
}

TEST(Deal, OneTileAtATimeAroundTheTable) {
    for (int playerCount : {2, 4}) {
        // The hand size depends on the number of players, so it is taken from the rules.
        const int perSeat = SetRules(0, playerCount).startDominoCount;
        base::SeededRandom random(17);
        std::vector<int> boneyard = InitialBoneyard();
        std::vector<PlayerManager> players = Seats(playerCount);
        const std::vector<Dealt> order = Deal(boneyard, players, perSeat, random);

        ASSERT_EQ(order.size(), static_cast<size_t>(perSeat * playerCount));
        // Starts with the tiles left over. Adding the dealt ones then shows that none was dealt
        // twice or stayed behind, and the final size shows that none was lost.
        std::set<int> tiles(boneyard.begin(), boneyard.end());
        for (size_t k = 0; k < order.size(); ++k) {
            EXPECT_EQ(order[k].seat, static_cast<int>(k) % playerCount);
            EXPECT_TRUE(tiles.insert(order[k].tile).second) << "dealt twice: " << order[k].tile;
        }
        EXPECT_EQ(tiles.size(), static_cast<size_t>(kTileCount));
        EXPECT_EQ(boneyard.size(), static_cast<size_t>(kTileCount - perSeat * playerCount));
        // Later draws go by position, so removing a tile must not reorder the rest.
        EXPECT_TRUE(std::is_sorted(boneyard.begin(), boneyard.end()));
        for (int seat = 0; seat < playerCount; ++seat) {
            // A hand keeps its tiles in the order they arrived.
            std::vector<int> expected;
            for (const Dealt& d : order)
                if (d.seat == seat) expected.push_back(d.tile);
            EXPECT_EQ(players[static_cast<size_t>(seat)].idsInHand, expected);
        }
    }
}

TEST(Deal, PositionIsTakenInTheRemainingBoneyard) {
    ScriptedRandom random({2, 0, 2, -1});
    std::vector<int> boneyard = InitialBoneyard();
    std::vector<PlayerManager> players = Seats(2);
    const std::vector<Dealt> order = Deal(boneyard, players, 2, random);
    // 2 of 0..27; 0 of 0,1,3..; 2 of 1,3,4..; the last of 1,3,5..27.
    EXPECT_EQ(order, (std::vector<Dealt>{{2, 0}, {0, 1}, {4, 0}, {27, 1}}));
    // The bound falls by one with each tile, so a position is a place among the remaining tiles
    // and not a tile id. Position 2 gives tile 2 at first and tile 4 on the third draw, when 0 and
    // 2 are gone.
    EXPECT_EQ(random.asked, (std::vector<int>{28, 27, 26, 25}));
}

TEST(Deal, SameDealWhetherOrNotTheCallbackEmptiesTheBoneyard) {
    base::SeededRandom a(99);
    base::SeededRandom b(99);
    std::vector<int> boneyardA = InitialBoneyard();
    std::vector<int> boneyardB = InitialBoneyard();
    std::vector<PlayerManager> playersA = Seats(2);
    std::vector<PlayerManager> playersB = Seats(2);
    // The second callback never touches its boneyard, so equal deals mean that
    // DistributeStartDominoes keeps track of the dealt tiles by itself.
    EXPECT_EQ(Deal(boneyardA, playersA, 7, a, true), Deal(boneyardB, playersB, 7, b, false));
}

TEST(Deal, StopsWhenTheBoneyardRunsOut) {
    base::SeededRandom random(3);
    std::vector<int> boneyard = Ids({{0, 0}, {1, 1}, {2, 2}});
    std::vector<PlayerManager> players = Seats(2);
    // Two seats of 7 ask for 14 tiles and only 3 exist; the deal ends early and hands out what
    // there is.
    EXPECT_EQ(Deal(boneyard, players, 7, random).size(), 3u);
    EXPECT_TRUE(boneyard.empty());
}

// A draw takes the tile out of the boneyard, keeping the order of the rest, and puts it at the
// end of the seat's hand; a tile not in the boneyard is given all the same, and a seat the
// table does not have gets nothing while the tile still leaves the boneyard.
TEST(Deal, GiveFromBoneyardMovesOneTile) {
    struct Case {
        const char* name;
        int tile;
        int seat;
        std::vector<int> boneyardAfter;
        std::vector<std::vector<int>> handsAfter;
    };
    const Case cases[] = {
        {"FromTheMiddle", 5, 1, {3, 9, 12}, {{20}, {21, 5}}},
        {"TheLastOne", 12, 0, {3, 5, 9}, {{20, 12}, {21}}},
        {"NotInTheBoneyard", 7, 0, {3, 5, 9, 12}, {{20, 7}, {21}}},
        {"SeatPastTheTable", 9, 2, {3, 5, 12}, {{20}, {21}}},
        {"NegativeSeat", 3, -1, {5, 9, 12}, {{20}, {21}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built afresh for each case, since GiveFromBoneyard changes both the boneyard and the
        // hands.
        std::vector<int> boneyard{3, 5, 9, 12};
        std::vector<PlayerManager> players = Seats(2);
        players[0].DistributeDomino(20);
        players[1].DistributeDomino(21);
        GiveFromBoneyard(boneyard, players, c.tile, c.seat);
        EXPECT_EQ(boneyard, c.boneyardAfter);
        for (size_t seat = 0; seat < players.size(); ++seat) {
            EXPECT_EQ(players[seat].idsInHand, c.handsAfter[seat]);
            // A seat keeps its current tiles, the tiles it received and a count side by side, and
            // one draw has to move all three.
            EXPECT_EQ(players[seat].receivedIds, c.handsAfter[seat]);
            EXPECT_EQ(players[seat].dominoes_in_hand, static_cast<int>(c.handsAfter[seat].size()));
        }
    }
}

struct StartCase {
    const char* name;
    std::vector<std::vector<Pips>> hands;
    // Only this many tiles from the front of each hand are looked at: with 2, the (6,6) in third
    // place is passed over and (1,1) opens. A hand may hold fewer.
    int startDominoCount;
    int seat;
    bool bestIsDouble;
    Pips bestTile;
    friend void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }
};

class FirstPlayerTest : public testing::TestWithParam<StartCase> {};

TEST_P(FirstPlayerTest, BestTileOpens) {
    const StartCase& c = GetParam();
    std::vector<PlayerManager> players = SeatsHolding(c.hands);
    const StartChoice choice =
        DecideWhichPlayerStarts(players, static_cast<int>(players.size()), c.startDominoCount);
    EXPECT_EQ(choice.seat, c.seat);
    EXPECT_EQ(choice.bestIsDouble, c.bestIsDouble);
    EXPECT_EQ(choice.bestTile, T(c.bestTile));
}

// Any double beats a plain tile, even (0,0) against (5,6). Between doubles the higher wins,
// between plain tiles the larger total. A tie stays with the lower seat, and inside one hand with
// the earlier tile: (2,5) of seat 0 keeps its place against (1,6) of seat 1, both 7 pips.
INSTANTIATE_TEST_SUITE_P(
    Ties, FirstPlayerTest,
    testing::Values(
        StartCase{"DoubleSixAnywhere", {{{5, 5}, {4, 6}}, {{0, 1}, {6, 6}}}, 7, 1, true, {6, 6}},
        StartCase{"HigherDouble", {{{0, 6}, {3, 3}}, {{2, 2}, {5, 6}}}, 7, 0, true, {3, 3}},
        StartCase{"DoubleBeatsHeavierTile", {{{5, 6}, {4, 6}}, {{0, 0}}}, 7, 1, true, {0, 0}},
        StartCase{"HighestTotal", {{{4, 6}, {0, 1}}, {{1, 2}, {5, 6}}}, 7, 1, false, {5, 6}},
        StartCase{
            "EqualTotalsSeatZeroKeeps", {{{2, 5}, {0, 1}}, {{1, 6}, {0, 2}}}, 7, 0, false, {2, 5}},
        StartCase{
            "EqualTotalsEarlierInHand", {{{0, 1}}, {{1, 6}, {2, 5}, {3, 4}}}, 7, 1, false, {1, 6}},
        StartCase{
            "FirstTileOfSeatZeroStays", {{{4, 6}, {3, 6}}, {{0, 3}, {1, 2}}}, 7, 0, false, {4, 6}},
        StartCase{"OnlyDealtTilesCount", {{{1, 1}}, {{0, 1}, {0, 2}, {6, 6}}}, 2, 0, true, {1, 1}},
        StartCase{"FourSeats",
                  {{{0, 1}}, {{2, 2}}, {{4, 4}, {1, 2}}, {{3, 4}, {3, 3}}},
                  5,
                  2,
                  true,
                  {4, 4}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
