/*
 * Searches for one complete laying order and hands out prefixes of it as benchmark boards.
 * FullSpinnerOrder runs the search on its first call and keeps the result; BoardOfFirst replays
 * the leading entries onto a new board, and HandBeside picks tiles that such a board leaves over.
 */
#include "bench/boards.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <utility>

#include "base/random.h"
#include "match/chain.h"

namespace bench {
namespace {

// Depth-first search for a laying order of every tile, trying the legal moves of each position
// in a seeded random order. Gives up after `budget` positions so a bad seed costs little.
class FullBoardSearch {
  public:
    FullBoardSearch(uint64_t seed, long budget) : random_(seed), budget_(budget) {}

    bool Run(Board board) { return Extend(board); }
    const std::vector<LaidEntry>& order() const { return order_; }

  private:
    bool Extend(const Board& board) {
        if (board.layed_ids.size() == static_cast<size_t>(kTileCount)) return SpinnerFull(board);
        // The budget is shared by the whole recursion, not renewed per branch: once spent, every
        // unfinished position fails at once and the search unwinds.
        if (--budget_ < 0) return false;
        std::vector<std::pair<int, int>> moves;
        for (int tile = 0; tile < kTileCount; ++tile) {
            if (std::find(board.layed_ids.begin(), board.layed_ids.end(), tile) !=
                board.layed_ids.end())
                continue;
            for (int target : TargetsOf(board, tile)) moves.emplace_back(tile, target);
        }
        // Shuffles in place from the back, so the seed alone decides which branch is tried first.
        for (int m = static_cast<int>(moves.size()); m >= 2; --m)
            std::swap(moves[static_cast<size_t>(random_.Range(m))],
                      moves[static_cast<size_t>(m - 1)]);
        for (const auto& [tile, target] : moves) {
            Board next = board;
            LayDomino(next, tile, target);
            // Recorded before descending and popped on failure, so order_ always matches the path
            // to the current position and is empty after a failed run.
            order_.emplace_back(tile, target == kStartOfBoard ? 0 : target);
            if (Extend(next)) return true;
            order_.pop_back();
        }
        return false;
    }

    static bool SpinnerFull(const Board& board) {
        for (int id : board.layed_ids) {
            const DominoManager& d = board.dominoManagers[static_cast<size_t>(id)];
            // The first spinner found decides; a full board whose spinner has fewer than four
            // links is rejected and the search backtracks.
            if (d.isSpinner) return d.connected_count == 4;
        }
        return false;
    }

    base::SeededRandom random_;
    long budget_;
    std::vector<LaidEntry> order_;
};

std::vector<LaidEntry> FindFullSpinnerOrder() {
    for (uint64_t seed = 1; seed < 10000; ++seed) {
        Board empty;
        empty.gameHasSpinner = true;
        FullBoardSearch search(seed, 20000);
        if (search.Run(empty)) return search.order();
    }
    throw std::runtime_error("no full spinner board found");
}

}  // namespace

const std::vector<LaidEntry>& FullSpinnerOrder() {
    // If the search throws, the static stays uninitialised and the next call searches again.
    static const std::vector<LaidEntry> order = FindFullSpinnerOrder();
    return order;
}

Board BoardOfFirst(int laidCount) {
    const auto& order = FullSpinnerOrder();
    // Clamps the count at both ends: -3 gives an empty board, 40 the whole order.
    const auto n = std::min(static_cast<size_t>(std::max(laidCount, 0)), order.size());
    Board board;
    board.gameHasSpinner = true;
    ReplayLaid(board, std::vector<LaidEntry>(order.begin(), order.begin() + static_cast<long>(n)));
    return board;
}

std::vector<int> HandBeside(const Board& board) {
    std::vector<int> hand;
    for (int tile = 0; tile < kTileCount && hand.size() < 7; ++tile)
        if (std::find(board.layed_ids.begin(), board.layed_ids.end(), tile) ==
            board.layed_ids.end())
            hand.push_back(tile);
    return hand;
}

}  // namespace bench
