// Medium and Hard choose from a seat's view only. The strongest check: with the search seed
// fixed, moving the hidden tiles around among the hidden places (other hands, boneyard; same
// counts, same observations) never changes a decision. Then the sampler's use of what was seen,
// the search's independence from how it is stepped, and Medium's rules of thumb on small boards.
#include "match/levels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/random.h"
#include "match/chain.h"
#include "match/deal.h"
#include "match/flow.h"
#include "match/kernel.h"
#include "support/boards.h"

namespace {

// A hand part-way through, kept in the table's records, with the observations a table records.
struct Table {
    GameType mode;
    Board board;
    std::vector<PlayerManager> players;
    std::vector<int> boneyard;
    std::vector<levels::Observation> seen;
    int turn = 0;
};

// Deals and plays `turns` random turns through the match flow (drawing and passing as the rules
// have it), then keeps the hand in the table's records.
Table PlayedTable(GameType mode, int seats, uint64_t seed, int turns) {
    flow::MatchConfig config;
    config.mode = mode;
    config.players = seats;
    base::SeededRandom random(seed);
    flow::State s = flow::NewMatch(config);
    flow::Step(s, flow::Action::StartHand(), &random);
    for (int n = 0; n < turns && s.phase == flow::Phase::Playing; ++n) {
        // The seat draws until a tile fits or the boneyard is empty, then lays one or passes.
        while (flow::MustDraw(s)) flow::Step(s, flow::Action::Draw(s.Turn()), &random);
        const flow::ActionList actions = flow::LegalActions(s);
        // A seat's last tile ends the hand: the position is kept just before it.
        const flow::Action a = actions[static_cast<size_t>(random.Range(actions.count))];
        if (a.kind == flow::ActionKind::Lay && s.HandSize(s.Turn()) == 1) break;
        flow::Step(s, a, &random);
    }
    Table t{mode, {}, {}, {}, {}, s.Turn()};
    t.board.gameHasSpinner = SetRules(static_cast<int>(mode), seats).gameHasSpinner;
    for (int i = 0; i < s.LaidCount(); ++i) {
        const int tile = s.laid[static_cast<size_t>(i)];
        LayDomino(t.board, tile, s.laidOn[static_cast<size_t>(tile)]);
    }
    for (int p = 0; p < seats; ++p) {
        t.players.emplace_back(p);
        for (int k = 0; k < s.HandSize(p); ++k)
            t.players.back().DistributeDomino(
                s.hands[static_cast<size_t>(p)][static_cast<size_t>(k)]);
        t.players.back().hasPassed = ((s.pos.passed >> p) & 1u) != 0;
    }
    t.boneyard.assign(s.boneyard.begin(), s.boneyard.begin() + s.boneyardSize);
    t.seen.assign(s.observations.begin(), s.observations.begin() + s.observationCount);
    return t;
}

levels::SeatView ViewOf(const Table& t, int seat) {
    return levels::ViewOfTable(t.board, t.players, t.boneyard.size(), seat, t.mode, 30, 45, t.seen);
}

// The hidden tiles dealt again among the other hands and the boneyard, counts kept.
void ShuffleHidden(Table& t, int seat, base::Random& random) {
    std::vector<int> hidden = t.boneyard;
    for (const PlayerManager& p : t.players)
        if (p.player_id != seat)
            hidden.insert(hidden.end(), p.idsInHand.begin(), p.idsInHand.end());
    for (int m = static_cast<int>(hidden.size()); m >= 2; --m)
        std::swap(hidden[static_cast<size_t>(random.Range(m))], hidden[static_cast<size_t>(m - 1)]);
    size_t next = 0;
    for (PlayerManager& p : t.players) {
        if (p.player_id == seat) continue;
        for (int& id : p.idsInHand) id = hidden[next++];
    }
    for (int& id : t.boneyard) id = hidden[next++];
}

struct Config {
    GameType mode;
    int players;
};

class NeverPeeks : public testing::TestWithParam<Config> {};

TEST_P(NeverPeeks, HiddenTilesMovedAmongHiddenPlacesChangeNoDecision) {
    const auto [mode, seats] = GetParam();
    int decided = 0, hardDiffersFromMedium = 0;
    for (uint64_t seed = 1; seed <= 24; ++seed) {
        Table t = PlayedTable(mode, seats, seed, 3 + static_cast<int>(seed % 6));
        const int seat = t.turn;
        if (t.players[static_cast<size_t>(seat)].idsInHand.empty()) continue;
        const levels::SeatView view = ViewOf(t, seat);
        const kernel::Move medium = levels::ChooseMedium(view);
        const kernel::Move hard = levels::ChooseHard(view, 99, 120);
        ++decided;
        hardDiffersFromMedium += !(hard == medium);
        base::SeededRandom shuffler(seed);
        for (int k = 0; k < 3; ++k) {
            ShuffleHidden(t, seat, shuffler);
            const levels::SeatView again = ViewOf(t, seat);
            EXPECT_EQ(levels::ChooseMedium(again), medium) << "seed " << seed;
            EXPECT_EQ(levels::ChooseHard(again, 99, 120), hard) << "seed " << seed;
        }
    }
    EXPECT_GT(decided, 12);
}

INSTANTIATE_TEST_SUITE_P(Modes, NeverPeeks,
                         testing::Values(Config{GameType::Draw, 2}, Config{GameType::Block, 4},
                                         Config{GameType::AllFives, 2},
                                         Config{GameType::AllFives, 4}));

// A view by hand: seat 0 holds `mine`, the board is `lays`, the others hold `counts`.
levels::SeatView HandView(GameType mode, std::initializer_list<Lay> lays,
                          std::initializer_list<Pips> mine, std::array<int, 4> counts, int players,
                          std::vector<levels::Observation> seen = {}) {
    levels::SeatView view;
    view.board = kernel::NewPosition(mode, players);
    view.board.boneyard = 0;
    Board board = MakeBoard(lays, mode == GameType::AllFives);
    kernel::ReplayBoard(view.board, board);
    for (Pips p : mine) view.board.hands[0] |= kernel::Bit(T(p));
    view.handCounts = counts;
    view.handCounts[0] = static_cast<int>(mine.size());
    int hidden = std::popcount(levels::HiddenTiles(view));
    for (int s = 1; s < players; ++s) hidden -= counts[static_cast<size_t>(s)];
    view.boneyardCount = hidden;
    view.observations = std::move(seen);
    return view;
}

TEST(SampleHidden, KeepsCountsAndWhatTheSeatsShowedTheyLack) {
    // Seat 1 passed on 3s and 5s; seat 2 drew twice on 6s (the first drawn tile did not fit
    // either, so only its newest tile may hold a 6); seat 3 drew once on 1s.
    const std::vector<levels::Observation> seen = {{2, true, 1u << 6},
                                                   {2, true, 1u << 6},
                                                   {1, false, (1u << 3) | (1u << 5)},
                                                   {3, true, 1u << 1}};
    const levels::SeatView view =
        HandView(GameType::Draw, {{{2, 4}}}, {{0, 0}, {1, 2}}, {0, 5, 6, 4}, 4, seen);
    base::SeededRandom random(3);
    for (int n = 0; n < 200; ++n) {
        const kernel::Position s = levels::SampleHidden(view, random);
        ASSERT_EQ(s.HandCount(1), 5);
        ASSERT_EQ(s.HandCount(2), 6);
        ASSERT_EQ(s.HandCount(3), 4);
        ASSERT_EQ(s.hands[0], view.board.hands[0]);
        ASSERT_EQ(s.hands[1] | s.hands[2] | s.hands[3] | s.boneyard, levels::HiddenTiles(view));
        ASSERT_EQ(s.hands[1] & kernel::TilesWithPips((1u << 3) | (1u << 5)), 0u);
        ASSERT_LE(std::popcount(s.hands[2] & kernel::TilesWithPips(1u << 6)), 1);
        ASSERT_LE(std::popcount(s.hands[3] & kernel::TilesWithPips(1u << 1)), 1);
    }
    EXPECT_EQ(levels::VoidPips(view, 1), (1u << 3) | (1u << 5));
    EXPECT_EQ(levels::VoidPips(view, 3), 1u << 1);
    EXPECT_EQ(levels::VoidPips(view, 2), 1u << 6);
}

TEST(HardSearch, SameMoveHoweverTheBudgetIsSteppedAndPlaysTheWholeBudget) {
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        const Table t = PlayedTable(GameType::AllFives, 2, seed, 4);
        const levels::SeatView view = ViewOf(t, t.turn);
        levels::HardSearch whole;
        whole.Start(view, seed, 90);
        whole.Step(1 << 20);
        for (int chunk : {1, 7, 40}) {
            levels::HardSearch stepped;
            stepped.Start(view, seed, 90);
            int steps = 0;
            while (!stepped.Step(chunk)) ++steps;
            EXPECT_EQ(stepped.best(), whole.best()) << "seed " << seed << " chunk " << chunk;
            EXPECT_EQ(stepped.playoutsPlayed(), whole.playoutsPlayed());
            if (whole.playoutsPlayed() > chunk) {
                EXPECT_GT(steps, 0);
            }
        }
        kernel::MoveList moves;
        kernel::LegalMoves(view.board, view.seat, moves);
        if (moves.count > 1) {
            EXPECT_EQ(whole.playoutsPlayed(), 90 / moves.count * moves.count);
        } else {
            EXPECT_EQ(whole.playoutsPlayed(), 0);  // one move needs no search
        }
    }
}

// Small boards where one rule of thumb decides Medium's move.
TEST(ChooseMedium, RulesOfThumbOnSmallBoards) {
    struct Case {
        const char* name;
        levels::SeatView view;
        kernel::Move want;
    };
    const auto M = [](Pips tile, Pips onto) {
        return kernel::Move{static_cast<int8_t>(T(tile)), static_cast<int8_t>(T(onto))};
    };
    const std::vector<Case> cases = {
        // On the lone 5-6, 0-6 leaves 5 + 0 = 5 (scores 5); the heavier 3-5 leaves 3 + 6 = 9.
        {"All Fives: score now",
         HandView(GameType::AllFives, {{{5, 6}}}, {{0, 6}, {3, 5}}, {0, 7, 0, 0}, 2),
         M({0, 6}, {5, 6})},
        {"Draw: the heavy tile goes first",
         HandView(GameType::Draw, {{{1, 2}}}, {{0, 1}, {2, 6}}, {0, 7, 0, 0}, 2),
         M({2, 6}, {1, 2})},
        // The opponent passed on 3, 4 and on 1: 1-4 leaves it 3 and 1, nothing to play, though
        // 3-6 is the heavier tile.
        {"Block: leave the opponent only pips it passed on",
         HandView(GameType::Block, {{{3, 4}}}, {{3, 6}, {1, 4}}, {0, 6, 0, 0}, 2,
                  {{1, false, (1u << 3) | (1u << 4)}, {1, false, 1u << 1}}),
         M({1, 4}, {3, 4})},
    };
    for (const Case& c : cases) EXPECT_EQ(levels::ChooseMedium(c.view), c.want) << c.name;
}

}  // namespace
