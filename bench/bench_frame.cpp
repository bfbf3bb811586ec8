// Frames of the headless engine on the table. An idle frame (seat 0 holds a full hand and
// nothing moves: every routine has ended or waits far ahead) must not touch the heap; the
// benchmark counts operator new calls and fails when there are any. A glide frame is one of
// the frames after a lay, when every laid tile glides to its new place.
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/alloc_count.h"
#include "bench/table_run.h"

namespace {

void BM_IdleTableFrame(benchmark::State& state) {
    bench::TableRun run(static_cast<int>(GameType::Draw), 2, 3, 1.0f / 60.0f);
    // Let the first opponent move, the messages and the turn reminder play out.
    for (int frame = 0; frame < 60 * 20; ++frame) {
        GameManager* gm = run.table();
        if (gm && gm->playerTurn == 0 && !gm->possibleMoves.empty() && frame > 60 * 15) break;
        run.Step();
    }
    GameManager* gm = run.table();
    plat::Scene* scene = run.backend().engine().scenes().current();
    if (!gm || !scene || gm->playerTurn != 0 || gm->players[0].idsInHand.size() < 7) {
        state.SkipWithError("the table did not reach seat 0's turn with a full hand");
        return;
    }
    if (scene->scheduler().AnyNextFrameWaiters() ||
        std::isfinite(scene->scheduler().NextDueTime()) ||
        run.backend().engine().routines().AnyNextFrameWaiters()) {
        state.SkipWithError("a routine is still running on the idle table");
        return;
    }

    const uint64_t before = bench::AllocationCount();
    for (auto _ : state) run.Step();
    const uint64_t allocations = bench::AllocationCount() - before;
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    if (allocations > 0) state.SkipWithError("an idle frame allocated");
}
BENCHMARK(BM_IdleTableFrame);

void BM_GlideFrame(benchmark::State& state) {
    bench::TableRun run(static_cast<int>(GameType::Draw), 2, 3, 1.0f / 60.0f);
    // Play on until the board is busy.
    while (run.table() && run.table()->Chain().layed_ids.size() < 10) {
        if (run.PlayHand() < 0) {
            state.SkipWithError("the table run stalled");
            return;
        }
    }
    GameManager* gm = run.table();
    if (!gm) {
        state.SkipWithError("no table");
        return;
    }
    // A lay starts a glide of every laid tile, about 20 frames long at 60 frames a second.
    constexpr int kGlideFrames = 20;
    int frame = 0;
    for (auto _ : state) {
        if (frame++ % kGlideFrames == 0) gm->LayDominoesOnBoard();
        run.Step();
    }
    state.counters["tiles"] = static_cast<double>(gm->Chain().layed_ids.size());
}
BENCHMARK(BM_GlideFrame);

}  // namespace
