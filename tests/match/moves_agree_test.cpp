// BuildListOfPossibleMoves finds the moves of a whole hand in one pass over the board; on every
// position of many seeded random hands it must offer exactly what TargetsOf finds tile by tile,
// in hand order, with the targets in laying order.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/random.h"
#include "match/chain.h"
#include "match/records.h"

namespace {

// The reference: TargetsOf for each tile of the hand, keeping those that fit somewhere.
std::vector<std::pair<int, std::vector<int>>> TileByTile(const Board& board,
                                                         const std::vector<int>& hand) {
    std::vector<std::pair<int, std::vector<int>>> moves;
    for (int tile : hand) {
        std::vector<int> targets = TargetsOf(board, tile);
        if (!targets.empty()) moves.emplace_back(tile, std::move(targets));
    }
    return moves;
}

class MovesAgree : public testing::TestWithParam<bool> {};

TEST_P(MovesAgree, WholeHandMovesEqualTileByTileTargets) {
    const bool spinner = GetParam();
    int positions = 0;
    for (uint64_t seed = 1; seed <= 300; ++seed) {
        base::SeededRandom random(seed);
        Board board;
        board.gameHasSpinner = spinner;
        std::vector<int> unlaid;
        for (int id = 0; id < kTileCount; ++id) unlaid.push_back(id);
        while (true) {
            // A hand of up to nine unlaid tiles in a random order.
            std::vector<int> hand = unlaid;
            for (int m = static_cast<int>(hand.size()); m >= 2; --m)
                std::swap(hand[static_cast<size_t>(random.Range(m))],
                          hand[static_cast<size_t>(m - 1)]);
            hand.resize(std::min<size_t>(hand.size(), 9));

            const MoveMap moves = BuildListOfPossibleMoves(board, hand);
            const std::vector<std::pair<int, std::vector<int>>> got(moves.begin(), moves.end());
            ASSERT_EQ(got, TileByTile(board, hand))
                << "seed " << seed << " after " << board.layed_ids.size() << " tiles";
            ++positions;

            // Go on with a random legal move of any unlaid tile.
            const std::vector<std::pair<int, std::vector<int>>> all = TileByTile(board, unlaid);
            if (all.empty()) break;
            const auto& [tile, targets] =
                all[static_cast<size_t>(random.Range(static_cast<int>(all.size())))];
            LayDomino(board, tile,
                      targets[static_cast<size_t>(random.Range(static_cast<int>(targets.size())))]);
            unlaid.erase(std::find(unlaid.begin(), unlaid.end(), tile));
        }
    }
    EXPECT_GT(positions, 3000);
}

INSTANTIATE_TEST_SUITE_P(Rules, MovesAgree, testing::Bool(), [](const auto& info) {
    return std::string(info.param ? "Spinner" : "NoSpinner");
});

}  // namespace
