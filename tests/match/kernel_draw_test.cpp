// The kernel's own random steps and its whole hands: drawing from the boneyard, dealing, and
// PlayFirstMoves, which takes shortcuts of its own and must still play exactly the hand the match
// flow (checked against the table's rules elsewhere) plays with the same moves and draws.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "base/random.h"
#include "match/flow.h"
#include "match/kernel.h"
#include "match/records.h"
#include "support/tile_masks.h"

namespace {

using kernel::Bit;
using kernel::TileMask;
using support::MaskOf;

// Boneyards whose tiles sit at the edges of the 7-tile groups a mask is read in, or in one
// group only.
struct Boneyard {
    const char* name;
    TileMask tiles;
};
const std::vector<Boneyard> kBoneyards = {
    {"every tile", kernel::kAllTiles},
    {"group edges", MaskOf({0, 6, 7, 13, 14, 20, 21, 27})},
    {"last group only", MaskOf({21, 22, 23, 24, 25, 26, 27})},
    {"one tile, the last", Bit(27)},
    {"one tile per group", MaskOf({3, 10, 17, 24})},
    {"every other tile", 0x0AAAAAAAu},
};

TEST(KernelDraw, DrawsEveryBoneyardTileOnceAndNoOther) {
    kernel::Rng random(99);
    for (const Boneyard& b : kBoneyards) {
        for (int round = 0; round < 20; ++round) {
            kernel::Position pos = kernel::NewPosition(GameType::Draw, 2);
            pos.boneyard = b.tiles;
            TileMask drawn = 0;
            while (pos.boneyard) {
                const TileMask before = pos.boneyard;
                const int tile = kernel::DrawRandom(pos, 1, random);
                ASSERT_TRUE(tile >= 0 && tile < kTileCount) << b.name;
                ASSERT_TRUE(before & Bit(tile)) << b.name << ": drew " << tile;
                ASSERT_EQ(pos.boneyard, before & ~Bit(tile)) << b.name;
                drawn |= Bit(tile);
                ASSERT_EQ(pos.hands[1], drawn) << b.name;
            }
            EXPECT_EQ(drawn, b.tiles) << b.name;
            EXPECT_EQ(pos.hands[0], 0u) << b.name;
        }
    }
}

TEST(KernelDraw, EachBoneyardTileEquallyLikely) {
    kernel::Rng random(5);
    for (const Boneyard& b : kBoneyards) {
        const int count = kernel::Count(b.tiles);
        const int draws = 2000 * count;
        std::array<int, kTileCount> times{};
        for (int n = 0; n < draws; ++n) {
            kernel::Position pos = kernel::NewPosition(GameType::Draw, 2);
            pos.boneyard = b.tiles;
            ++times[static_cast<size_t>(kernel::DrawRandom(pos, 0, random))];
        }
        // 2000 expected per tile, a standard deviation under 45: 300 off is far out of chance.
        for (int t = 0; t < kTileCount; ++t) {
            if (b.tiles & Bit(t))
                EXPECT_NEAR(times[static_cast<size_t>(t)], 2000, 300) << b.name << " tile " << t;
            else
                EXPECT_EQ(times[static_cast<size_t>(t)], 0) << b.name << " tile " << t;
        }
    }
}

TEST(KernelDeal, RoundByRoundFromTheBoneyardUntilItRunsOut) {
    struct Case {
        const char* name;
        int players;
        int perSeat;
        TileMask boneyard;
        std::array<int, 4> sizes;  // of each seat's hand after the deal
    };
    const std::vector<Case> cases = {
        {"two seats, seven each", 2, 7, kernel::kAllTiles, {7, 7, 0, 0}},
        {"four seats, five each", 4, 5, kernel::kAllTiles, {5, 5, 5, 5}},
        {"four seats, seven each: the set is dealt out", 4, 7, kernel::kAllTiles, {7, 7, 7, 7}},
        // Nine tiles for fourteen places: the first seat of each round is served first.
        {"short boneyard, two seats", 2, 7, MaskOf({1, 4, 8, 9, 15, 16, 22, 26, 27}), {5, 4, 0, 0}},
        {"short boneyard, four seats",
         4,
         5,
         MaskOf({0, 2, 6, 7, 13, 14, 20, 21, 27, 11}),
         {3, 3, 2, 2}},
        {"no tiles asked", 2, 0, kernel::kAllTiles, {0, 0, 0, 0}},
    };
    kernel::Rng random(3);
    for (const Case& c : cases) {
        for (int round = 0; round < 50; ++round) {
            kernel::Position pos = kernel::NewPosition(GameType::Draw, c.players);
            pos.boneyard = c.boneyard;
            kernel::Deal(pos, c.perSeat, random);
            TileMask dealt = 0;
            for (int s = 0; s < 4; ++s) {
                const TileMask hand = pos.hands[static_cast<size_t>(s)];
                EXPECT_EQ(kernel::Count(hand), c.sizes[static_cast<size_t>(s)])
                    << c.name << " seat " << s;
                EXPECT_EQ(hand & dealt, 0u) << c.name << ": a tile dealt twice";
                dealt |= hand;
            }
            EXPECT_EQ(dealt & ~c.boneyard, 0u) << c.name << ": a tile from outside the boneyard";
            EXPECT_EQ(dealt | pos.boneyard, c.boneyard) << c.name;
            EXPECT_EQ(dealt & pos.boneyard, 0u) << c.name;
        }
    }
}

// The hand the match flow plays, step by step from its legal actions, with every seat taking its
// first legal move (the lowest tile id at its earliest-laid target) and every draw taking the
// tile the kernel's random draw picks. Returns the lays.
int PlayFirstMovesByFlow(flow::State& s, kernel::Rng& random) {
    int lays = 0;
    flow::ActionList actions;
    while (s.phase == flow::Phase::Playing) {
        flow::LegalActions(s, actions);
        flow::Action a = actions[0];
        // Lays come in hand order, each tile's targets in laying order: the first lay of the
        // lowest tile is its earliest target.
        for (const flow::Action& b : actions)
            if (b.tile < a.tile) a = b;
        if (a.kind == flow::ActionKind::Draw) {
            kernel::Position drawn = s.pos;
            a.tile = static_cast<int8_t>(kernel::DrawRandom(drawn, a.seat, random));
        }
        lays += a.kind == flow::ActionKind::Lay;
        const flow::StepResult r = flow::Step(s, a);
        EXPECT_TRUE(r.ok()) << flow::RefusalName(r.refusal) << "\n" << flow::ToText(s);
        if (!r.ok()) break;
    }
    return lays;
}

// PlayFirstMoves goes through the kernel's turn cycle (PlayHand) with shortcuts of its own; the
// flow plays the same hands by its own rules of whose turn it is, when a seat must draw or may
// pass and when the hand ends. Both must end in the same position with the same draws.
TEST(KernelFirstMoves, WholeHandLoopPlaysTheHandOfTheMatchFlow) {
    const std::array<std::pair<GameType, int>, 6> configs = {{{GameType::Draw, 2},
                                                              {GameType::Draw, 4},
                                                              {GameType::Block, 2},
                                                              {GameType::Block, 4},
                                                              {GameType::AllFives, 2},
                                                              {GameType::AllFives, 4}}};
    for (const auto& [mode, players] : configs) {
        int ended = 0, blocked = 0;
        for (uint64_t seed = 1; seed <= 3000; ++seed) {
            flow::MatchConfig config;
            config.mode = mode;
            config.players = players;
            flow::State s = flow::NewMatch(config);
            kernel::Rng deal(seed);
            // Scores near the target now and then, so that a count or an award ends the match.
            s.pos.scores = {static_cast<int16_t>(deal.Range(s.pos.target)),
                            static_cast<int16_t>(deal.Range(s.pos.target))};
            base::SeededRandom dealer(seed);
            ASSERT_TRUE(flow::Step(s, flow::Action::StartHand(), &dealer).ok());
            const std::string where = "mode " + std::to_string(static_cast<int>(mode)) +
                                      " players " + std::to_string(players) + " seed " +
                                      std::to_string(seed);
            ASSERT_EQ(kernel::OpeningSeat(s.pos), s.Turn()) << where;
            kernel::Position fast = s.pos;
            kernel::Rng fastDraws(seed * 31), flowDraws(seed * 31);
            const int fastLays = kernel::PlayFirstMoves(fast, fastDraws);
            const int flowLays = PlayFirstMovesByFlow(s, flowDraws);
            ASSERT_FALSE(HasFailure()) << where;
            ASSERT_EQ(fastLays, flowLays) << where;
            ASSERT_EQ(fast, s.pos) << where;
            ASSERT_EQ(fastDraws.Next(), flowDraws.Next()) << where << ": draws differ";
            ended += fast.status == kernel::Status::MatchEnded;
            blocked += fast.status == kernel::Status::Blocked;
        }
        // Both ways a hand ends, and matches ending, were met in every configuration.
        EXPECT_GT(ended, 0) << static_cast<int>(mode) << "/" << players;
        EXPECT_GT(blocked, 0) << static_cast<int>(mode) << "/" << players;
    }
}

}  // namespace
