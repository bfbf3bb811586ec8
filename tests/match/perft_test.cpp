// Perft over the fast rules kernel: from hands dealt from fixed seeds, every lay sequence to the
// end of the hand is walked with the kernel's one-step functions, and the number of leaves and
// the checksum of their final scores must be the values below. They were taken from the rules as
// they stand; a change to the legal moves, the draws, the passes, the hand ends, the awards or
// the All Fives counts moves them.
//
// After an intended change of the rules, run the test with DOMINOES_GOLDEN_PRINT=1: it prints
// each row with the values it counts now, in the table's own source form, to paste below.
#include "perft.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "match/flow.h"
#include "match/kernel.h"

namespace {

// The position ops of the perft walker over kernel::Position, through the kernel's public
// one-step functions only.
struct KernelOps {
    using State = kernel::Position;

    bool Ended(const State& s) const { return s.status != kernel::Status::Playing; }

    template <class F>
    void ForEachLay(const State& s, F&& f) const {
        kernel::MoveList moves;
        kernel::LegalMoves(s, s.turn, moves);
        for (kernel::Move move : moves) {
            State child = s;
            kernel::Play(child, child.turn, move);
            kernel::AfterTurn(child);
            f(child);
        }
    }

    bool CanDraw(const State& s) const { return s.hasBoneyard && s.boneyard != 0; }

    State DrawLowest(const State& s) const {
        State child = s;
        kernel::Draw(child, child.turn, std::countr_zero(child.boneyard));
        return child;
    }

    State Pass(const State& s) const {
        State child = s;
        kernel::Pass(child, child.turn);
        kernel::AfterTurn(child);
        return child;
    }

    // The scores once the hand is decided (a match ended by a count has nothing to decide).
    uint64_t LeafValue(const State& s) const {
        State end = s;
        if (end.status != kernel::Status::MatchEnded) kernel::FinishHand(end);
        return 1000u * static_cast<uint64_t>(end.scores[0]) + static_cast<uint64_t>(end.scores[1]);
    }
};

// The same walk over the match flow: its steps, from the same dealt hands. Both must count the
// same leaves and the same scores.
struct FlowOps {
    using State = flow::State;

    bool Ended(const State& s) const { return s.phase != flow::Phase::Playing; }

    template <class F>
    void ForEachLay(const State& s, F&& f) const {
        flow::ActionList lays;
        flow::LaysOf(s, s.Turn(), lays);
        // In the kernel's order (by tile id, each tile's targets in laying order), so the first
        // line of a row is the kernel's.
        std::stable_sort(
            lays.list.begin(), lays.list.begin() + lays.count,
            [](const flow::Action& a, const flow::Action& b) { return a.tile < b.tile; });
        for (const flow::Action& lay : lays) {
            State child = s;
            if (flow::Step(child, lay).ok()) f(child);
        }
    }

    bool CanDraw(const State& s) const { return s.pos.hasBoneyard && s.boneyardSize > 0; }

    State DrawLowest(const State& s) const {
        State child = s;
        flow::Step(child, flow::Action::Draw(s.Turn(), std::countr_zero(s.pos.boneyard)));
        return child;
    }

    State Pass(const State& s) const {
        State child = s;
        flow::Step(child, flow::Action::Pass(s.Turn()));
        return child;
    }

    // The flow decides and credits the hand with the step that ends it.
    uint64_t LeafValue(const State& s) const {
        return 1000u * static_cast<uint64_t>(s.Score(0)) + static_cast<uint64_t>(s.Score(1));
    }
};

struct PerftRow {
    GameType mode;
    int players;
    uint64_t seed;  // of the deal
    int plies;      // first moves played before counting
    // The match scores the hand starts from; near the target, the caps and the matches that end
    // on a count are counted too.
    std::array<int16_t, 2> scores;
    uint64_t expectedLeaves;
    uint64_t expectedChecksum;
};

const char* RowModeName(GameType mode) {
    switch (mode) {
        case GameType::Block:
            return "Block";
        case GameType::AllFives:
            return "AllFives";
        case GameType::Draw:
            break;
    }
    return "Draw";
}

std::string RowName(const PerftRow& r) {
    return std::string(RowModeName(r.mode)) + std::to_string(r.players) + "Seed" +
           std::to_string(r.seed) + "Plies" + std::to_string(r.plies) + "Scores" +
           std::to_string(r.scores[0]) + "_" + std::to_string(r.scores[1]);
}

void PrintTo(const PerftRow& r, std::ostream* os) {
    *os << RowName(r);
}

// A hand dealt from `seed` as the table deals it (its mode's tiles per seat), the opening seat on
// turn, then `plies` first moves.
kernel::Position StartOf(const PerftRow& r) {
    kernel::Position pos = kernel::NewPosition(r.mode, r.players);
    kernel::Rng random(r.seed);
    kernel::Deal(pos, SetRules(static_cast<int>(r.mode), r.players).startDominoCount, random);
    pos.turn = static_cast<int8_t>(kernel::OpeningSeat(pos));
    pos.scores = r.scores;
    return perft::FirstLine(KernelOps{}, pos, r.plies);
}

// The hand of a row dealt as a flow state (hands and boneyard in tile order), then the same
// first moves as the kernel's.
flow::State FlowStartOf(const PerftRow& r) {
    kernel::Position dealt = kernel::NewPosition(r.mode, r.players);
    kernel::Rng random(r.seed);
    kernel::Deal(dealt, SetRules(static_cast<int>(r.mode), r.players).startDominoCount, random);
    auto ids = [](kernel::TileMask m) {
        std::vector<int> out;
        for (; m; m &= m - 1) out.push_back(std::countr_zero(m));
        return out;
    };
    flow::HandSetup start;
    start.config.mode = r.mode;
    start.config.players = r.players;
    start.scores = {r.scores[0], r.scores[1]};
    start.turn = kernel::OpeningSeat(dealt);
    for (int p = 0; p < r.players; ++p)
        start.hands.push_back(ids(dealt.hands[static_cast<size_t>(p)]));
    start.boneyard = ids(dealt.boneyard);
    std::string error;
    const std::optional<flow::State> s = flow::BuildState(start, &error);
    EXPECT_TRUE(s.has_value()) << error;
    return perft::FirstLine(FlowOps{}, s.value_or(flow::State{}), r.plies);
}

bool PrintWanted() {
    const char* print = std::getenv("DOMINOES_GOLDEN_PRINT");
    return print && std::strcmp(print, "1") == 0;
}

constexpr GameType kDraw = GameType::Draw;
constexpr GameType kBlock = GameType::Block;
constexpr GameType kFives = GameType::AllFives;

// clang-format off
const PerftRow kRows[] = {
    {kDraw, 2, 3, 8, {0, 0}, 212440, 3072050031},
    {kDraw, 2, 5, 9, {0, 0}, 70938, 80904668},
    {kDraw, 2, 5, 9, {90, 95}, 70938, 6455119434},
    {kDraw, 4, 1, 3, {0, 0}, 12787, 216955260},
    {kDraw, 4, 4, 3, {0, 0}, 9327, 279040837},
    {kDraw, 4, 3, 4, {0, 0}, 46242, 315198374},
    {kBlock, 2, 1, 0, {0, 0}, 14095, 106769304},
    {kBlock, 2, 3, 0, {0, 0}, 24336, 210406818},
    {kBlock, 2, 6, 0, {0, 0}, 27280, 131427205},
    {kBlock, 4, 2, 0, {0, 0}, 41057, 380890295},
    {kBlock, 4, 2, 0, {95, 80}, 41057, 3981806121},
    {kBlock, 4, 5, 0, {0, 0}, 44332, 526629278},
    {kFives, 2, 2, 6, {0, 0}, 98196, 1288434290},
    {kFives, 2, 3, 7, {0, 0}, 35567, 917366900},
    {kFives, 2, 3, 7, {140, 135}, 7115, 1031867205},
    {kFives, 2, 5, 9, {0, 0}, 29226, 1079216160},
    {kFives, 4, 1, 3, {0, 0}, 126115, 5096130875},
    {kFives, 4, 1, 4, {130, 125}, 11815, 1692981135},
    {kFives, 4, 1, 8, {0, 0}, 21712, 984453860},
};
// clang-format on

class KernelPerft : public testing::TestWithParam<PerftRow> {};

TEST_P(KernelPerft, CountsEveryLaySequenceToTheHandsEnd) {
    const PerftRow& r = GetParam();
    const perft::Count count = perft::Perft(KernelOps{}, StartOf(r));
    if (PrintWanted())
        std::printf("    {k%s, %d, %llu, %d, {%d, %d}, %llu, %llu},\n",
                    r.mode == kDraw    ? "Draw"
                    : r.mode == kBlock ? "Block"
                                       : "Fives",
                    r.players, static_cast<unsigned long long>(r.seed), r.plies, r.scores[0],
                    r.scores[1], static_cast<unsigned long long>(count.leaves),
                    static_cast<unsigned long long>(count.checksum));
    EXPECT_EQ(count.leaves, r.expectedLeaves);
    EXPECT_EQ(count.checksum, r.expectedChecksum);
}

// The flow's steps count exactly what the kernel counts, from the same hands.
class FlowPerft : public testing::TestWithParam<PerftRow> {};

TEST_P(FlowPerft, CountsWhatTheKernelCounts) {
    const PerftRow& r = GetParam();
    const flow::State start = FlowStartOf(r);
    // The first line reaches the kernel's position.
    const kernel::Position kernelStart = StartOf(r);
    EXPECT_EQ(start.pos.hands, kernelStart.hands);
    EXPECT_EQ(start.pos.open, kernelStart.open);
    EXPECT_EQ(start.pos.turn, kernelStart.turn);
    const perft::Count count = perft::Perft(FlowOps{}, start);
    EXPECT_EQ(count.leaves, r.expectedLeaves);
    EXPECT_EQ(count.checksum, r.expectedChecksum);
}

INSTANTIATE_TEST_SUITE_P(Flow, FlowPerft, testing::ValuesIn(kRows),
                         [](const auto& info) { return RowName(info.param); });

INSTANTIATE_TEST_SUITE_P(Kernel, KernelPerft, testing::ValuesIn(kRows),
                         [](const auto& info) { return RowName(info.param); });

}  // namespace
