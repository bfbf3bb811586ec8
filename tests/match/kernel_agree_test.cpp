// The kernel must play by exactly the rules of the table's functions. Whole hands are played
// side by side, the table's records (Board, PlayerManager, boneyard list) through chain.h,
// allfives.h, tally.h and deal.h, the kernel through its masks, with the same random choices
// of move and draw; at every turn both must offer the same legal moves (to the hand on turn and
// to every unlaid tile), show the same All Fives count, score the same, end the hand at the same
// turn and award the same points.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "base/random.h"
#include "match/allfives.h"
#include "match/chain.h"
#include "match/deal.h"
#include "match/kernel.h"
#include "match/records.h"
#include "match/tally.h"
#include "support/tile_masks.h"

namespace {

using MoveSet = std::vector<std::pair<int, std::vector<int>>>;

// The table's moves, by tile id (the kernel lists tiles by id, the table in hand order).
MoveSet TableMoves(const Board& board, const std::vector<int>& tiles) {
    const MoveMap moves = BuildListOfPossibleMoves(board, tiles);
    MoveSet set(moves.begin(), moves.end());
    std::sort(set.begin(), set.end());
    return set;
}

MoveSet KernelMoves(const kernel::Position& pos, kernel::TileMask tiles) {
    kernel::MoveList list;
    kernel::LegalMovesOf(pos, tiles, list);
    MoveSet set;
    for (const kernel::Move& m : list) {
        if (set.empty() || set.back().first != m.tile) set.emplace_back(m.tile, std::vector<int>{});
        set.back().second.push_back(m.target);
    }
    return set;
}

using support::MaskOf;

struct Config {
    GameType mode;
    int players;
};

std::string Name(const testing::TestParamInfo<Config>& info) {
    static const char* kModes[] = {"Draw", "Block", "AllFives"};
    return std::string(kModes[static_cast<int>(info.param.mode)]) +
           std::to_string(info.param.players);
}

class KernelAgrees : public testing::TestWithParam<Config> {};

// Positions compared in one configuration; six configurations give well over 100,000.
constexpr uint64_t kHands = 2000;

TEST_P(KernelAgrees, SameMovesCountsHandEndsAndAwardsOverWholeHands) {
    const auto [mode, seats] = GetParam();
    const Rules rules = SetRules(static_cast<int>(mode), seats);
    long positions = 0;
    for (uint64_t seed = 1; seed <= kHands; ++seed) {
        base::SeededRandom random(seed * 7919 + static_cast<uint64_t>(seats));
        // The table's records.
        StaticData data;
        data.gameType = static_cast<int>(mode);
        data.playerCount = seats;
        // Scores carried in from earlier hands, so that awards and counts can end the match.
        data.yourPoints = random.Range(rules.pointsTarget);
        data.opponentPoints = random.Range(rules.pointsTarget);
        Board board;
        board.gameHasSpinner = rules.gameHasSpinner;
        std::vector<PlayerManager> players;
        for (int s = 0; s < seats; ++s) players.emplace_back(s);
        std::vector<int> boneyard = InitialBoneyard();
        DistributeStartDominoes(
            boneyard, rules.startDominoCount, seats, random,
            [&](int tile, int seat) { GiveFromBoneyard(boneyard, players, tile, seat); });

        // The kernel's state of the same deal.
        kernel::Position pos = kernel::NewPosition(mode, seats);
        pos.boneyard = MaskOf(boneyard);
        for (int s = 0; s < seats; ++s)
            pos.hands[static_cast<size_t>(s)] = MaskOf(players[static_cast<size_t>(s)].idsInHand);
        pos.scores = {static_cast<int16_t>(data.yourPoints),
                      static_cast<int16_t>(data.opponentPoints)};
        const std::string where = "seed " + std::to_string(seed);

        const int opener = DecideWhichPlayerStarts(players, seats, rules.startDominoCount).seat;
        ASSERT_EQ(kernel::OpeningSeat(pos), opener) << where;
        pos.turn = static_cast<int8_t>(opener);
        int turn = opener;
        bool matchEnded = false;
        while (true) {
            ++positions;
            PlayerManager& me = players[static_cast<size_t>(turn)];
            ASSERT_EQ(pos.turn, turn) << where;
            ASSERT_EQ(kernel::OpenSum(pos), CountOpenEnds(board).sum) << where;
            // Every unlaid tile, not only the hand: the whole board's acceptance is compared.
            std::vector<int> unlaid;
            for (int id = 0; id < kTileCount; ++id)
                if (std::find(board.layed_ids.begin(), board.layed_ids.end(), id) ==
                    board.layed_ids.end())
                    unlaid.push_back(id);
            ASSERT_EQ(KernelMoves(pos, MaskOf(unlaid)), TableMoves(board, unlaid)) << where;
            // The state rebuilt from the table's records is the one kept move by move.
            ASSERT_EQ(kernel::FromTable(board, players, boneyard, mode, turn, data.yourPoints,
                                        data.opponentPoints),
                      pos)
                << where;

            MoveSet moves = TableMoves(board, me.idsInHand);
            while (moves.empty() && rules.gameHasBoneyard && !boneyard.empty()) {
                const int tile =
                    boneyard[static_cast<size_t>(random.Range(static_cast<int>(boneyard.size())))];
                GiveFromBoneyard(boneyard, players, tile, turn);
                kernel::Draw(pos, turn, tile);
                moves = TableMoves(board, me.idsInHand);
            }
            ASSERT_EQ(KernelMoves(pos, pos.hands[static_cast<size_t>(turn)]), moves) << where;
            ASSERT_EQ(kernel::CanPlay(pos, pos.hands[static_cast<size_t>(turn)]), !moves.empty());
            if (moves.empty()) {
                me.hasPassed = true;
                kernel::Pass(pos, turn);
            } else {
                me.hasPassed = false;
                const auto& [tile, targets] =
                    moves[static_cast<size_t>(random.Range(static_cast<int>(moves.size())))];
                const int target =
                    targets[static_cast<size_t>(random.Range(static_cast<int>(targets.size())))];
                const int expected = EstimateLabel(board, tile, target);
                ASSERT_EQ(kernel::OpenSumAfter(
                              pos, {static_cast<int8_t>(tile), static_cast<int8_t>(target)}),
                          expected)
                    << where;
                LayDomino(board, tile, target);
                me.RemoveFromHand(tile);
                const int scored = kernel::Play(
                    pos, turn, {static_cast<int8_t>(tile), static_cast<int8_t>(target)});
                int points = 0;
                if (mode == GameType::AllFives) {
                    points = AllFivesScore(CountOpenEnds(board).sum);
                    if (points > 0)
                        matchEnded = CreditAllFives(data, turn, seats, points, rules.pointsTarget);
                }
                ASSERT_EQ(scored, points) << where;
                ASSERT_EQ(pos.scores[0], data.yourPoints) << where;
                ASSERT_EQ(pos.scores[1], data.opponentPoints) << where;
                if (matchEnded) {
                    ASSERT_EQ(pos.status, kernel::Status::MatchEnded) << where;
                    break;
                }
            }
            // The table's turn cycle.
            bool allPassed = true;
            for (const PlayerManager& p : players) allPassed = allPassed && p.hasPassed;
            const bool handOver = me.idsInHand.empty() || allPassed;
            kernel::AfterTurn(pos);
            ASSERT_EQ(pos.status != kernel::Status::Playing, handOver) << where;
            if (handOver) {
                ASSERT_EQ(pos.status,
                          me.idsInHand.empty() ? kernel::Status::Domino : kernel::Status::Blocked)
                    << where;
                break;
            }
            turn = NextSeat(turn, seats);
        }
        if (matchEnded) continue;

        const HandResult result = DecideHand(players, turn, seats, static_cast<int>(mode));
        std::array<int, 2> handPoints{0, 0};
        const bool ended = AwardHand(data, result, rules.pointsTarget, handPoints);
        kernel::HandOutcome outcome;
        ASSERT_EQ(kernel::FinishHand(pos, &outcome), ended) << where;
        EXPECT_EQ(outcome.winner, result.winningPlayer) << where;
        EXPECT_EQ(outcome.award, result.award) << where;
        EXPECT_EQ(outcome.side, result.awardSide) << where;
        EXPECT_EQ(outcome.domino, result.domino) << where;
        EXPECT_EQ(pos.scores[0], data.yourPoints) << where;
        EXPECT_EQ(pos.scores[1], data.opponentPoints) << where;
    }
    EXPECT_GE(positions, 100000 / 6);
}

INSTANTIATE_TEST_SUITE_P(Modes, KernelAgrees,
                         testing::Values(Config{GameType::Draw, 2}, Config{GameType::Draw, 4},
                                         Config{GameType::Block, 2}, Config{GameType::Block, 4},
                                         Config{GameType::AllFives, 2},
                                         Config{GameType::AllFives, 4}),
                         Name);

// Blocked hands decide by pips; a table of small endings where the tie rules matter.
struct Ending {
    const char* name;
    int players;
    std::vector<std::vector<int>> hands;  // tile ids per seat
    int turn;
};

TEST(KernelHandEnd, BlockedEndingsDecideAsTheTally) {
    const std::vector<Ending> endings = {
        {"two players, lower total wins", 2, {{TileId(6, 6)}, {TileId(0, 1)}}, 0},
        {"two players, equal totals: holder of the lowest tile",
         2,
         {{TileId(2, 3)}, {TileId(0, 5)}},
         1},
        {"four players, side totals",
         4,
         {{TileId(6, 6)}, {TileId(0, 0)}, {TileId(1, 2)}, {TileId(2, 2)}},
         3},
        {"four players, equal sides: lowest tile's seat",
         4,
         {{TileId(1, 2)}, {TileId(0, 3)}, {TileId(0, 0)}, {TileId(3, 3)}},
         2},
        {"domino by the seat on turn", 2, {{}, {TileId(4, 5)}}, 0},
    };
    for (const Ending& e : endings) {
        for (GameType mode : {GameType::Block, GameType::AllFives}) {
            std::vector<PlayerManager> players;
            kernel::Position pos = kernel::NewPosition(mode, e.players);
            for (int s = 0; s < e.players; ++s) {
                players.emplace_back(s);
                for (int t : e.hands[static_cast<size_t>(s)]) {
                    players.back().DistributeDomino(t);
                    pos.hands[static_cast<size_t>(s)] |= kernel::Bit(t);
                }
            }
            pos.turn = static_cast<int8_t>(e.turn);
            const HandResult want = DecideHand(players, e.turn, e.players, static_cast<int>(mode));
            const kernel::HandOutcome got = kernel::DecideHand(pos);
            EXPECT_EQ(got.winner, want.winningPlayer) << e.name;
            EXPECT_EQ(got.award, want.award) << e.name;
            EXPECT_EQ(got.side, want.awardSide) << e.name;
            EXPECT_EQ(got.domino, want.domino) << e.name;
        }
    }
}

}  // namespace

namespace {

// The opener on hands dealt at random rarely meets a tie (some double is nearly always out), so
// the ties are set up here.
TEST(KernelOpener, TiesAndDoublesChooseAsTheTable) {
    struct Case {
        const char* name;
        std::vector<std::vector<int>> hands;
    };
    const std::vector<Case> cases = {
        {"equal sums: the earlier seat stays", {{TileId(2, 6), TileId(0, 1)}, {TileId(3, 5)}}},
        {"equal sums, four seats",
         {{TileId(0, 1)}, {TileId(1, 6)}, {TileId(3, 4)}, {TileId(2, 5)}}},
        {"a low double beats a heavy tile", {{TileId(5, 6)}, {TileId(0, 0)}}},
        {"the higher double wins", {{TileId(1, 1), TileId(4, 6)}, {TileId(3, 3)}}},
    };
    for (const Case& c : cases) {
        const int seats = static_cast<int>(c.hands.size());
        std::vector<PlayerManager> players;
        kernel::Position pos = kernel::NewPosition(GameType::Draw, seats);
        for (int s = 0; s < seats; ++s) {
            players.emplace_back(s);
            for (int t : c.hands[static_cast<size_t>(s)]) {
                players.back().DistributeDomino(t);
                pos.hands[static_cast<size_t>(s)] |= kernel::Bit(t);
            }
        }
        EXPECT_EQ(kernel::OpeningSeat(pos), DecideWhichPlayerStarts(players, seats, 7).seat)
            << c.name;
    }
}

}  // namespace
