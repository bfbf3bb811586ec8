// The rules kernel and Hard's search: whole hands with every seat taking its first legal move
// (items per second: hands; compare BM_RulesHand, the same kind of hands through the match
// flow's one step), Hard's play-outs per second, and one whole Hard decision.
#include <benchmark/benchmark.h>

#include "base/random.h"
#include "match/kernel.h"
#include "match/levels.h"

namespace {

void BM_KernelHand(benchmark::State& state, GameType mode, int players) {
    kernel::Rng random(1);
    const int perSeat = SetRules(static_cast<int>(mode), players).startDominoCount;
    const kernel::Position empty = kernel::NewPosition(mode, players);
    long lays = 0;
    for (auto _ : state) {
        kernel::Position pos = empty;
        kernel::Deal(pos, perSeat, random);
        pos.turn = static_cast<int8_t>(kernel::OpeningSeat(pos));
        lays += kernel::PlayFirstMoves(pos, random);
        benchmark::DoNotOptimize(pos);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["lays/hand"] =
        benchmark::Counter(static_cast<double>(lays), benchmark::Counter::kAvgIterations);
}
BENCHMARK_CAPTURE(BM_KernelHand, Draw, GameType::Draw, 2);
BENCHMARK_CAPTURE(BM_KernelHand, Block, GameType::Block, 2);
BENCHMARK_CAPTURE(BM_KernelHand, AllFives, GameType::AllFives, 2);
BENCHMARK_CAPTURE(BM_KernelHand, Draw4, GameType::Draw, 4);
BENCHMARK_CAPTURE(BM_KernelHand, Block4, GameType::Block, 4);
BENCHMARK_CAPTURE(BM_KernelHand, AllFives4, GameType::AllFives, 4);

// The view of the seat on turn after a few first-move turns of a seeded deal.
levels::SeatView MidHandView(GameType mode, int players) {
    kernel::Rng random(7);
    kernel::Position pos = kernel::NewPosition(mode, players);
    kernel::Deal(pos, SetRules(static_cast<int>(mode), players).startDominoCount, random);
    pos.turn = static_cast<int8_t>(kernel::OpeningSeat(pos));
    const auto firstMove = [](const kernel::Position& board, int seat) {
        return kernel::FirstMove(board, seat);
    };
    for (int n = 0; n < 3 && pos.status == kernel::Status::Playing; ++n)
        kernel::PlayTurn(pos, firstMove, random);
    levels::SeatView view;
    view.seat = pos.turn;
    view.board = pos;
    for (int s = 0; s < players; ++s) {
        view.handCounts[static_cast<size_t>(s)] = pos.HandCount(s);
        if (s != view.seat) view.board.hands[static_cast<size_t>(s)] = 0;
    }
    view.boneyardCount = std::popcount(pos.boneyard);
    view.board.boneyard = 0;
    return view;
}

void BM_HardPlayouts(benchmark::State& state, GameType mode, int players) {
    const levels::SeatView view = MidHandView(mode, players);
    long playouts = 0;
    uint64_t seed = 1;
    for (auto _ : state) {
        levels::HardSearch search;
        search.Start(view, seed++, 200);
        search.Step(1 << 20);
        playouts += search.playoutsPlayed();
        benchmark::DoNotOptimize(search.best());
    }
    // Items: play-outs (a search of one move plays none).
    state.SetItemsProcessed(playouts);
}
BENCHMARK_CAPTURE(BM_HardPlayouts, Draw, GameType::Draw, 2);
BENCHMARK_CAPTURE(BM_HardPlayouts, AllFives, GameType::AllFives, 2);
BENCHMARK_CAPTURE(BM_HardPlayouts, Block4, GameType::Block, 4);
BENCHMARK_CAPTURE(BM_HardPlayouts, AllFives4, GameType::AllFives, 4);

void BM_HardDecision(benchmark::State& state, GameType mode, int players) {
    const levels::SeatView view = MidHandView(mode, players);
    uint64_t seed = 1;
    for (auto _ : state)
        benchmark::DoNotOptimize(levels::ChooseHard(view, seed++, levels::kHardBudget));
}
BENCHMARK_CAPTURE(BM_HardDecision, AllFives, GameType::AllFives, 2)->Unit(benchmark::kMillisecond);

// One frame's share of a Hard search on the table: what the opponent's routine adds to a frame.
void BM_HardFrameStep(benchmark::State& state) {
    const levels::SeatView view = MidHandView(GameType::AllFives, 2);
    uint64_t seed = 1;
    levels::HardSearch search;
    for (auto _ : state) {
        state.PauseTiming();
        search.Start(view, seed++, levels::kHardBudget);
        state.ResumeTiming();
        search.Step(levels::kHardPlayoutsPerFrame);
        benchmark::DoNotOptimize(search.playoutsPlayed());
    }
}
BENCHMARK(BM_HardFrameStep)->Unit(benchmark::kMicrosecond);

void BM_MediumDecision(benchmark::State& state) {
    const levels::SeatView view = MidHandView(GameType::AllFives, 2);
    for (auto _ : state) benchmark::DoNotOptimize(levels::ChooseMedium(view));
}
BENCHMARK(BM_MediumDecision);

}  // namespace
