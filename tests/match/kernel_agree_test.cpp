// The kernel and the match flow (whose hand is the kernel's Position) must play by exactly the
// rules of the table's functions. Whole hands are played through the flow's one step, each
// action chosen at random from its legal ones, while the table's records (Board, PlayerManager,
// boneyard list) follow its events through chain.h, allfives.h, tally.h and deal.h: at every
// state both must deal the same, hold the same tiles in the same order, offer the same legal
// moves (to the hand on turn, in the table's order, and to every unlaid tile), show the same All
// Fives count, score the same, end the hand at the same turn and award the same points.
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
#include "match/flow.h"
#include "match/kernel.h"
#include "match/records.h"
#include "match/tally.h"
#include "support/tile_masks.h"

namespace {

using support::MaskOf;
using MoveSet = std::vector<std::pair<int, std::vector<int>>>;

// The table's moves, by tile id (the kernel lists tiles by id, the table in hand order).
MoveSet TableMoves(const Board& board, const std::vector<int>& tiles) {
    // Sorting is there for the tiles alone. The targets under each tile keep the table's laying
    // order, and the kernel is held to that order too, because the lists are compared element by
    // element.
    const MoveMap moves = BuildListOfPossibleMoves(board, tiles);
    MoveSet set(moves.begin(), moves.end());
    std::sort(set.begin(), set.end());
    return set;
}

// Turns the kernel's flat list of moves into the table's shape. Only the last group is looked at,
// so this relies on all moves of a tile standing together; a tile that came back later would open
// a second group and fail the comparison.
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

struct Config {
    GameType mode;
    int players;
};

std::string Name(const testing::TestParamInfo<Config>& info) {
    // Indexed by the value of GameType, so the names must stay in the enum's order.
    static const char* kModes[] = {"Draw", "Block", "AllFives"};
    return std::string(kModes[static_cast<int>(info.param.mode)]) +
           std::to_string(info.param.players);
}

// The table's records of a hand (Board, PlayerManager, boneyard list, scores), moved only by the
// table's own functions as the flow's events tell what happened.
struct Table {
    Rules rules;
    StaticData data;
    Board board;
    std::vector<PlayerManager> players;
    std::vector<int> boneyard;
};

std::vector<int> HandOf(const flow::State& s, int seat) {
    const auto& hand = s.hands[static_cast<size_t>(seat)];
    return {hand.begin(), hand.begin() + s.HandSize(seat)};
}

// Every check of one state of a hand in play, before the seat on turn acts.
void CheckState(const flow::State& s, Table& t, const std::string& where) {
    const int turn = s.Turn();
    const int seats = s.players;
    PlayerManager& me = t.players[static_cast<size_t>(turn)];
    // The same tiles in the same places and orders.
    for (int p = 0; p < seats; ++p)
        ASSERT_EQ(HandOf(s, p), t.players[static_cast<size_t>(p)].idsInHand) << where;
    ASSERT_EQ(std::vector<int>(s.boneyard.begin(), s.boneyard.begin() + s.boneyardSize), t.boneyard)
        << where;
    ASSERT_EQ(kernel::OpenSum(s.pos), CountOpenEnds(t.board).sum) << where;
    // Every unlaid tile, not only the hand: the whole board's acceptance is compared.
    std::vector<int> unlaid;
    for (int id = 0; id < kTileCount; ++id)
        if (std::find(t.board.layed_ids.begin(), t.board.layed_ids.end(), id) ==
            t.board.layed_ids.end())
            unlaid.push_back(id);
    ASSERT_EQ(KernelMoves(s.pos, MaskOf(unlaid)), TableMoves(t.board, unlaid)) << where;

    // The seat's moves: the flow's lays in the table's order (hand order, each tile's targets in
    // laying order), the kernel's by tile id; a draw or a pass exactly when the table has none.
    const MoveMap moves = BuildListOfPossibleMoves(t.board, me.idsInHand);
    // The table clears a seat's pass as its turn begins (its action sets it again).
    me.hasPassed = false;
    ASSERT_EQ(kernel::FromTable(t.board, t.players, t.boneyard, s.mode, turn, t.data.yourPoints,
                                t.data.opponentPoints),
              s.pos)
        << where;
    std::vector<std::pair<int, int>> tableLays, flowLays;
    for (const auto& [tile, targets] : moves)
        for (int target : targets) tableLays.emplace_back(tile, target);
    const flow::ActionList actions = flow::LegalActions(s);
    for (const flow::Action& a : actions)
        if (a.kind == flow::ActionKind::Lay) flowLays.emplace_back(a.tile, a.target);
    ASSERT_EQ(flowLays, tableLays) << where;
    ASSERT_EQ(KernelMoves(s.pos, s.pos.hands[static_cast<size_t>(turn)]),
              TableMoves(t.board, me.idsInHand))
        << where;
    ASSERT_EQ(kernel::CanPlay(s.pos, s.pos.hands[static_cast<size_t>(turn)]), !moves.empty());
    if (moves.empty()) {
        const bool draws = t.rules.gameHasBoneyard && !t.boneyard.empty();
        ASSERT_EQ(actions.size(), 1u) << where;
        ASSERT_EQ(actions[0].kind, draws ? flow::ActionKind::Draw : flow::ActionKind::Pass)
            << where;
    }
}

// Moves the table's records by the events of one step of the seat on turn (`before` is the state
// the step was taken from) and checks each event against what the table's functions say.
void ApplyEvents(const flow::State& before, const flow::State& after, const flow::StepResult& r,
                 Table& t, const std::string& where) {
    const int turn = before.Turn();
    const int seats = before.players;
    const GameType mode = before.mode;
    PlayerManager& me = t.players[static_cast<size_t>(turn)];
    bool handEnded = false, matchEnded = false, tableMatchEnded = false;
    flow::HandEnd reason = flow::HandEnd::Domino;
    int tableScored = 0;
    for (size_t k = 0; k < r.events.size(); ++k) {
        const flow::Event& e = r.events[k];
        switch (e.kind) {
            case flow::EventKind::Drew:
                ASSERT_EQ(e.seat, turn) << where;
                ASSERT_NE(std::find(t.boneyard.begin(), t.boneyard.end(), e.tile), t.boneyard.end())
                    << where;
                GiveFromBoneyard(t.boneyard, t.players, e.tile, turn);
                break;
            case flow::EventKind::Passed:
                ASSERT_EQ(e.seat, turn) << where;
                me.hasPassed = true;
                break;
            case flow::EventKind::Laid: {
                ASSERT_EQ(e.seat, turn) << where;
                const kernel::Move m{e.tile, e.target};
                ASSERT_EQ(kernel::OpenSumAfter(before.pos, m),
                          EstimateLabel(t.board, e.tile, e.target))
                    << where;
                if (e.target != kStartOfBoard) {
                    ASSERT_EQ(e.pip, ChainTouchingValue(t.board, e.tile, e.target)) << where;
                }
                ASSERT_EQ(e.spinner, LayDomino(t.board, e.tile, e.target)) << where;
                me.RemoveFromHand(e.tile);
                if (mode == GameType::AllFives) {
                    tableScored = AllFivesScore(CountOpenEnds(t.board).sum);
                    if (tableScored > 0)
                        tableMatchEnded =
                            CreditAllFives(t.data, turn, seats, tableScored, t.rules.pointsTarget);
                }
                break;
            }
            case flow::EventKind::Scored: {
                ASSERT_EQ(e.points, tableScored) << where;
                const OpenEnds ends = CountOpenEnds(t.board);
                ASSERT_EQ(std::vector<int>(e.ends.begin(), e.ends.begin() + e.endCount), ends.ends)
                    << where;
                tableScored = -1;  // met
                break;
            }
            case flow::EventKind::HandEnded: {
                handEnded = true;
                reason = e.reason;
                // The hand's decision from the table's hands as they ended.
                const HandResult result =
                    DecideHand(t.players, turn, seats, static_cast<int>(mode));
                const kernel::HandOutcome outcome = kernel::DecideHand(after.pos);
                EXPECT_EQ(e.seat, result.winningPlayer) << where;
                EXPECT_EQ(e.points, result.award) << where;
                EXPECT_EQ(e.side, result.awardSide) << where;
                EXPECT_EQ(e.reason == flow::HandEnd::Domino, result.domino) << where;
                EXPECT_EQ(outcome.winner, result.winningPlayer) << where;
                EXPECT_EQ(outcome.award, result.award) << where;
                EXPECT_EQ(outcome.side, result.awardSide) << where;
                EXPECT_EQ(outcome.domino, result.domino) << where;
                std::array<int, 2> handPoints{0, 0};
                tableMatchEnded = AwardHand(t.data, result, t.rules.pointsTarget, handPoints);
                break;
            }
            case flow::EventKind::MatchEnded:
                matchEnded = true;
                break;
            case flow::EventKind::HandStarted:
                FAIL() << where << ": a hand started in the middle of one";
        }
    }
    // A count the table scores is the flow's Scored event, and none else.
    ASSERT_TRUE(tableScored <= 0) << where << ": the table scored " << tableScored;
    ASSERT_EQ(matchEnded, tableMatchEnded) << where;
    ASSERT_EQ(after.phase == flow::Phase::MatchEnded, matchEnded) << where;
    ASSERT_EQ(after.Score(0), t.data.yourPoints) << where;
    ASSERT_EQ(after.Score(1), t.data.opponentPoints) << where;
    const flow::EventKind first = r.events[0].kind;
    if (first == flow::EventKind::Drew) {
        // A seat draws until a tile fits: its turn goes on.
        ASSERT_EQ(after.phase, flow::Phase::Playing) << where;
        ASSERT_EQ(after.Turn(), turn) << where;
        return;
    }
    if (matchEnded && !handEnded) return;  // a count reached the target in mid-hand
    // The table's turn cycle: the hand ends when the seat that acted went out or every seat has
    // passed, else the turn goes to the next seat.
    bool allPassed = true;
    for (const PlayerManager& p : t.players) allPassed = allPassed && p.hasPassed;
    ASSERT_EQ(handEnded, me.idsInHand.empty() || allPassed) << where;
    if (handEnded) {
        ASSERT_EQ(reason, me.idsInHand.empty() ? flow::HandEnd::Domino : flow::HandEnd::Blocked)
            << where;
        // An award that reaches the target ends the match; else the kernel keeps how it ended.
        ASSERT_EQ(after.pos.status, matchEnded             ? kernel::Status::MatchEnded
                                    : me.idsInHand.empty() ? kernel::Status::Domino
                                                           : kernel::Status::Blocked)
            << where;
    } else {
        ASSERT_EQ(after.Turn(), NextSeat(turn, seats)) << where;
    }
}

class KernelAgrees : public testing::TestWithParam<Config> {};

// Hands compared in one configuration; six configurations give well over 100,000 positions.
constexpr uint64_t kHands = 2000;

TEST_P(KernelAgrees, SameMovesCountsHandEndsAndAwardsOverWholeHands) {
    const auto [mode, seats] = GetParam();
    long positions = 0;
    for (uint64_t seed = 1; seed <= kHands; ++seed) {
        base::SeededRandom random(seed * 7919 + static_cast<uint64_t>(seats));
        Table t;
        t.rules = SetRules(static_cast<int>(mode), seats);
        t.data.gameType = static_cast<int>(mode);
        t.data.playerCount = seats;
        // Scores carried in from earlier hands, so that awards and counts can end the match.
        t.data.yourPoints = random.Range(t.rules.pointsTarget);
        t.data.opponentPoints = random.Range(t.rules.pointsTarget);
        t.board.gameHasSpinner = t.rules.gameHasSpinner;
        for (int s = 0; s < seats; ++s) t.players.emplace_back(s);
        t.boneyard = InitialBoneyard();

        flow::MatchConfig config;
        config.mode = mode;
        config.players = seats;
        flow::State s = flow::NewMatch(config);
        s.pos.scores = {static_cast<int16_t>(t.data.yourPoints),
                        static_cast<int16_t>(t.data.opponentPoints)};
        const std::string where = "seed " + std::to_string(seed);

        // The table's deal from the same random source, then its shuffle of the boneyard panel.
        base::SeededRandom tableRandom = random;
        ASSERT_TRUE(flow::Step(s, flow::Action::StartHand(), &random).ok()) << where;
        DistributeStartDominoes(
            t.boneyard, t.rules.startDominoCount, seats, tableRandom,
            [&](int tile, int seat) { GiveFromBoneyard(t.boneyard, t.players, tile, seat); });
        for (int m = static_cast<int>(t.boneyard.size()); m >= 2; --m)
            std::swap(t.boneyard[static_cast<size_t>(tableRandom.Range(m))],
                      t.boneyard[static_cast<size_t>(m - 1)]);
        const int opener = DecideWhichPlayerStarts(t.players, seats, t.rules.startDominoCount).seat;
        ASSERT_EQ(s.Turn(), opener) << where;
        ASSERT_EQ(kernel::OpeningSeat(s.pos), opener) << where;

        // The hand through the flow's one step, each action chosen at random from its legal ones.
        while (s.phase == flow::Phase::Playing) {
            ++positions;
            const std::string at = where + ", " + flow::ToText(s);
            CheckState(s, t, at);
            if (HasFatalFailure()) return;
            const flow::ActionList actions = flow::LegalActions(s);
            const flow::Action a = actions[static_cast<size_t>(random.Range(actions.count))];
            const flow::State before = s;
            const flow::StepResult r = flow::Step(s, a, &random);
            ASSERT_TRUE(r.ok()) << flow::RefusalName(r.refusal) << "\n" << at;
            ASSERT_FALSE(r.events.empty()) << at;
            ApplyEvents(before, s, r, t, at);
            if (HasFatalFailure()) return;
        }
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
    // No expected result is written down; the table's DecideHand supplies it for each ending. The
    // sums show how the ties arise: 2 + 3 and 0 + 5 are both 5, and with four players seats 0 and
    // 1 hold 1 + 2 + 0 + 3 = 6 against 0 + 0 + 3 + 3 = 6 for seats 2 and 3.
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
    // The four-seat tie has totals 1, 7, 7 and 7, so seat 1 opens as the earliest holder of a 7.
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
        // Only the seat is compared, since a mask does not keep the order within a hand. The 7 is
        // more than any hand here holds, so the table looks at every tile.
        EXPECT_EQ(kernel::OpeningSeat(pos), DecideWhichPlayerStarts(players, seats, 7).seat)
            << c.name;
    }
}

}  // namespace
