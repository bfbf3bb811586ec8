// The pure rules and geometry: legal moves on a busy board, the layout pass over a full board
// with a spinner, the All Fives count, and the saved record written and checked.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench/boards.h"
#include "board/layout.h"
#include "match/allfives.h"
#include "match/chain.h"
#include "match/saved.h"

namespace {

// Half the set laid, the spinner with all its arms, a full hand of seven to place.
constexpr int kBusyLaid = 14;
// The board area of a 1080 x 1920 two-player table (width / height).
constexpr float kBoardRatio = 0.8f;

void BM_BuildListOfPossibleMoves(benchmark::State& state) {
    const Board board = bench::BoardOfFirst(kBusyLaid);
    const std::vector<int> hand = bench::HandBeside(board);
    size_t targets = 0;
    for (auto _ : state) {
        MoveMap moves = BuildListOfPossibleMoves(board, hand);
        benchmark::DoNotOptimize(moves);
        targets = 0;
        for (const auto& entry : moves) targets += entry.second.size();
    }
    state.counters["targets"] = static_cast<double>(targets);
}
BENCHMARK(BM_BuildListOfPossibleMoves);

void BM_LayoutPass(benchmark::State& state) {
    const Board board = bench::BoardOfFirst(kTileCount);
    LayoutState layout;
    BoardPlaces places;
    for (auto _ : state) {
        LayDominoesOnBoard(board, kBoardRatio, layout, places);
        benchmark::DoNotOptimize(places);
    }
    state.counters["width"] = layout.max_point.x - layout.min_point.x;
    state.counters["height"] = layout.max_point.y - layout.min_point.y;
}
BENCHMARK(BM_LayoutPass);

// Of the boards along the full laying order, the one with the most open ends (the spinner's
// arms all open), the larger sum on a tie: the most work for the count.
Board MostEndsBoard() {
    Board best = bench::BoardOfFirst(1);
    OpenEnds bestEnds = CountOpenEnds(best);
    for (int n = 2; n <= kTileCount; ++n) {
        Board board = bench::BoardOfFirst(n);
        const OpenEnds ends = CountOpenEnds(board);
        if (ends.ends.size() > bestEnds.ends.size() ||
            (ends.ends.size() == bestEnds.ends.size() && ends.sum > bestEnds.sum)) {
            best = board;
            bestEnds = ends;
        }
    }
    return best;
}

void BM_AllFivesCount(benchmark::State& state) {
    const Board board = MostEndsBoard();
    int sum = 0;
    for (auto _ : state) {
        OpenEnds ends = CountOpenEnds(board);
        benchmark::DoNotOptimize(ends);
        sum = ends.sum;
    }
    state.counters["sum"] = sum;
    state.counters["laid"] = static_cast<double>(board.layed_ids.size());
}
BENCHMARK(BM_AllFivesCount);

// The record of the busy board with the other fourteen tiles in two hands.
SaveInput BusyRecord() {
    const Board board = bench::BoardOfFirst(kBusyLaid);
    SaveInput in;
    in.started = "2026-01-01 12:00:00";
    in.laid = LaidEntries(board);
    in.hands.resize(2);
    for (int tile = 0; tile < kTileCount; ++tile) {
        if (std::find(board.layed_ids.begin(), board.layed_ids.end(), tile) !=
            board.layed_ids.end())
            continue;
        in.hands[in.hands[0].size() < 7 ? 0 : 1].push_back(tile);
    }
    in.handCount = 4;
    in.you = 85;
    in.opponent = 120;
    in.turn = 1;
    return in;
}

void BM_SaveRecord(benchmark::State& state) {
    const SaveInput in = BusyRecord();
    size_t bytes = 0;
    for (auto _ : state) {
        std::string record = BuildSavedRecord(in);
        benchmark::DoNotOptimize(record);
        bytes = record.size();
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SaveRecord);

void BM_ValidateRecord(benchmark::State& state) {
    const std::string record = BuildSavedRecord(BusyRecord());
    for (auto _ : state) {
        SavedRecordCheck check =
            ValidateSavedRecord(record, static_cast<int>(GameType::AllFives), 2);
        if (!check.usable) {
            state.SkipWithError(("the busy record is unusable: " + check.error).c_str());
            break;
        }
        benchmark::DoNotOptimize(check);
    }
}
BENCHMARK(BM_ValidateRecord);

}  // namespace
