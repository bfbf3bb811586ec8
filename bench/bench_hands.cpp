// Whole hands, reported as hands per second (items per second): the rules floor, a hand played
// by the match flow alone, and the whole game, the same kind of hand through GameManager on the
// headless engine with the scene reloaded for every hand, at a frame step of one second. Draw,
// All Fives, and Block with four players.
#include <benchmark/benchmark.h>

#include "bench/alloc_count.h"
#include "bench/rules_hand.h"
#include "bench/table_run.h"

namespace {

constexpr uint64_t kSeed = 1;

void BM_RulesHand(benchmark::State& state, int gameType, int playerCount) {
    bench::RulesTable table(gameType, playerCount, kSeed);
    long lays = 0;
    const uint64_t allocations = bench::AllocationCount();
    for (auto _ : state) {
        const bench::RulesHandResult r = table.PlayHand();
        lays += r.lays;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["allocs/hand"] =
        benchmark::Counter(static_cast<double>(bench::AllocationCount() - allocations),
                           benchmark::Counter::kAvgIterations);
    state.counters["lays/hand"] =
        benchmark::Counter(static_cast<double>(lays), benchmark::Counter::kAvgIterations);
}
BENCHMARK_CAPTURE(BM_RulesHand, Draw, 0, 2);
BENCHMARK_CAPTURE(BM_RulesHand, AllFives, 2, 2);
BENCHMARK_CAPTURE(BM_RulesHand, Block4, 1, 4);

void BM_GameHand(benchmark::State& state, int gameType, int playerCount) {
    bench::TableRun run(gameType, playerCount, kSeed, 1.0f);
    long frames = 0;
    const uint64_t allocations = bench::AllocationCount();
    for (auto _ : state) {
        const long f = run.PlayHand();
        if (f < 0) {
            state.SkipWithError("the hand did not end, or seat 0's bot hit a touch-play fault");
            break;
        }
        frames += f;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["allocs/hand"] =
        benchmark::Counter(static_cast<double>(bench::AllocationCount() - allocations),
                           benchmark::Counter::kAvgIterations);
    state.counters["frames/hand"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK_CAPTURE(BM_GameHand, Draw, 0, 2);
BENCHMARK_CAPTURE(BM_GameHand, AllFives, 2, 2);
BENCHMARK_CAPTURE(BM_GameHand, Block4, 1, 4);

}  // namespace
