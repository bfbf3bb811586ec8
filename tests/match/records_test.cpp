/*
 * Pins down the plain records the match code is built on: tile numbering, a fresh board, the rules
 * per mode, a seat's hand, seat order and the match data. Tile numbering comes first because the
 * later board checks compare against TileValues. Each test builds its own records, so no state
 * passes between them and they can run in any order.
 */
#include "match/records.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>

namespace {

TEST(TileNumbering, IdsAndPipsAgreeOverTheWholeSet) {
    // Every (a, b) with a <= b in id order 0..27, both ways round.
    int id = 0;
    int pips = 0;
    for (int a = 0; a <= 6; ++a) {
        // The id runs on across rows instead of restarting: row 0 takes ids 0 to 6, so (1,1) gets
        // 7, and 7+6+5+4+3+2+1 ends at 28.
        for (int b = a; b <= 6; ++b, ++id) {
            EXPECT_EQ(TileId(a, b), id);
            EXPECT_EQ(TileValues(id), (std::array<int, 2>{a, b})) << "id " << id;
            pips += a + b;
        }
    }
    EXPECT_EQ(id, kTileCount);
    // Each pip number appears on eight tile halves, its double counting twice, so the sum is 8 *
    // (0+1+2+3+4+5+6) = 168.
    EXPECT_EQ(pips, 168);
}

TEST(TileNumbering, NamedTilesAndDoubles) {
    EXPECT_EQ(TileValues(0), (std::array<int, 2>{0, 0}));
    EXPECT_EQ(TileValues(6), (std::array<int, 2>{0, 6}));
    EXPECT_EQ(TileValues(7), (std::array<int, 2>{1, 1}));
    EXPECT_EQ(TileValues(27), (std::array<int, 2>{6, 6}));
    std::vector<int> doubles;
    Board board;
    for (const DominoManager& tile : board.dominoManagers)
        if (tile.isDouble()) doubles.push_back(tile.domino_id);
    // The gaps shrink by one, 7, 6, 5, 4, 3, 2, because each row of the numbering starts with its
    // double and is one tile shorter than the row before.
    EXPECT_EQ(doubles, (std::vector<int>{0, 7, 13, 18, 22, 25, 27}));
}

TEST(BoardRecords, FreshBoardHoldsTwentyEightUnlinkedTiles) {
    Board board;
    for (int id = 0; id < kTileCount; ++id) {
        const DominoManager& tile = board.dominoManagers[static_cast<size_t>(id)];
        EXPECT_EQ(tile.domino_id, id);
        EXPECT_EQ(tile.values, TileValues(id));
        // The smaller pip comes first, even for a tile not yet laid.
        EXPECT_LE(tile.values[0], tile.values[1]);
        EXPECT_TRUE(tile.connected_dominoes.empty());
        EXPECT_EQ(tile.connected_count, 0);
        EXPECT_FALSE(tile.isSpinner);
    }
    EXPECT_TRUE(board.layed_ids.empty());
    std::vector<int> all(kTileCount);
    std::iota(all.begin(), all.end(), 0);
    EXPECT_EQ(InitialBoneyard(), all);
}

struct RulesCase {
    int gameType;
    int playerCount;
    Rules expected;
};

// The mode a game type number stands for, for the names of the cases below.
std::string ModeName(int gameType) {
    return gameType == 0 ? "Draw" : gameType == 1 ? "Block" : "AllFives";
}

// Each case runs as its own test; the deal size depends on the seats, seven tiles for two and five
// for four, while the other fields follow the mode.
class SetRulesTest : public testing::TestWithParam<RulesCase> {};

TEST_P(SetRulesTest, AppliesModeTableAndDealSize) {
    const RulesCase& c = GetParam();
    const Rules r = SetRules(c.gameType, c.playerCount);
    EXPECT_EQ(r.gameHasBoneyard, c.expected.gameHasBoneyard);
    EXPECT_EQ(r.gameHasSpinner, c.expected.gameHasSpinner);
    EXPECT_EQ(r.pointsTarget, c.expected.pointsTarget);
    EXPECT_EQ(r.startDominoCount, c.expected.startDominoCount);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, SetRulesTest,
    testing::Values(RulesCase{0, 2, {true, false, 100, 7}}, RulesCase{1, 2, {false, false, 100, 7}},
                    RulesCase{2, 2, {true, true, 150, 7}}, RulesCase{2, 4, {true, true, 150, 5}},
                    RulesCase{1, 4, {false, false, 100, 5}}),
    [](const auto& info) {
        // The player count keeps names unique where a mode appears twice, as in AllFives2Players
        // and AllFives4Players; GoogleTest rejects duplicate names.
        return ModeName(info.param.gameType) + std::to_string(info.param.playerCount) + "Players";
    });

TEST(PlayerRecords, GiveAndTakeKeepListsAndCountersInStep) {
    PlayerManager seat(3);
    EXPECT_EQ(seat.player_id, 3);
    EXPECT_TRUE(seat.idsInHand.empty());
    EXPECT_EQ(seat.dominoes_in_hand, 0);
    EXPECT_FALSE(seat.hasPassed);
    seat.DistributeDomino(12);
    seat.DistributeDomino(4);
    seat.DistributeDomino(20);
    EXPECT_EQ(seat.receivedIds, (std::vector<int>{12, 4, 20}));
    seat.RemoveFromHand(4);
    EXPECT_EQ(seat.idsInHand, (std::vector<int>{12, 20}));
    EXPECT_EQ(seat.dominoes_in_hand, 2);
    // Received tiles are a history: laying tile 4 shrinks the hand to two but leaves this count at
    // three.
    EXPECT_EQ(seat.dominoes_received, 3);
    EXPECT_EQ(seat.receivedIds, (std::vector<int>{12, 4, 20}));
    seat.RemoveFromHand(4);  // not held: nothing changes
    EXPECT_EQ(seat.dominoes_in_hand, 2);
}

TEST(Seats, SidesAndTurnOrder) {
    EXPECT_EQ(SideOfSeat(0, 2), 0);
    EXPECT_EQ(SideOfSeat(1, 2), 1);
    // With four seats, neighbours 0 and 1 share a side, so partners play one after the other.
    const int fourSides[] = {0, 0, 1, 1};
    for (int seat = 0; seat < 4; ++seat) EXPECT_EQ(SideOfSeat(seat, 4), fourSides[seat]);
    EXPECT_EQ(NextSeat(0, 2), 1);
    EXPECT_EQ(NextSeat(1, 2), 0);
    EXPECT_EQ(NextSeat(2, 4), 3);
    EXPECT_EQ(NextSeat(3, 4), 0);
}

TEST(StaticDataRecord, NewMatchResetsOnlyHandAndScores) {
    StaticData data;
    data.gameType = 2;
    data.handCount = 5;
    data.yourPoints = 80;
    data.opponentPoints = 95;
    data.stars = 1004;
    data.playerCount = 4;
    data.playerTurn = 3;
    data.RefreshDataForNewGame();
    // The count restarts at 1, not 0, while the scores go back to zero.
    EXPECT_EQ(data.handCount, 1);
    EXPECT_EQ(data.yourPoints, 0);
    EXPECT_EQ(data.opponentPoints, 0);
    EXPECT_EQ(data.gameType, 2);
    EXPECT_EQ(data.stars, 1004);
    EXPECT_EQ(data.playerCount, 4);
    EXPECT_EQ(data.playerTurn, 3);
}

}  // namespace
