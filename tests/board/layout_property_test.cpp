// Properties of the layout pass over boards built by random legal play: after every lay, every
// laid tile lies as a proper tile, touches the tile it was attached to with its matching half,
// and laying out again from stale places gives the same result.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/random.h"
#include "board/layout.h"
#include "match/chain.h"
#include "support/chain_builder.h"

namespace board_test {
namespace {

const DominoManager& TileOf(const Board& b, int id) {
    return b.dominoManagers[static_cast<size_t>(id)];
}

// Two 2 x 2 halves share a stretch of edge: one step apart on one axis, less than a whole half
// off on the other.
bool ShareAnEdge(GridPoint p, GridPoint q) {
    const int dx = std::abs(p.x - q.x);
    const int dy = std::abs(p.y - q.y);
    return (dx == 2 && dy < 2) || (dy == 2 && dx < 2);
}

bool TouchesTile(GridPoint half, const TilePlace& c) {
    return ShareAnEdge(half, c.bottom_pos) || ShareAnEdge(half, c.top_pos);
}

// Every laid tile's halves, and its link to the tile it was attached to.
void ExpectProperTiles(const Board& b, const BoardPlaces& places, const char* context) {
    for (size_t i = 0; i < b.layed_ids.size(); ++i) {
        const DominoManager& n = TileOf(b, b.layed_ids[i]);
        const TilePlace& np = places[b.layed_ids[i]];
        SCOPED_TRACE(::testing::Message()
                     << context << " tile [" << n.values[0] << "," << n.values[1] << "]");
        const GridPoint d = np.top_pos - np.bottom_pos;
        EXPECT_TRUE((std::abs(d.x) == 2 && d.y == 0) || (d.x == 0 && std::abs(d.y) == 2))
            << "halves " << d.x << "," << d.y << " apart";
        if (i == 0) continue;

        const TilePlace& c = places[n.first_connected_id];
        const int m = n.connected_dominoes.at(n.first_connected_id);
        if (n.isDouble()) {
            EXPECT_TRUE(TouchesTile(np.bottom_pos, c) || TouchesTile(np.top_pos, c));
            continue;
        }
        const GridPoint matching = m == n.values[0] ? np.bottom_pos : np.top_pos;
        const GridPoint other = m == n.values[0] ? np.top_pos : np.bottom_pos;
        EXPECT_TRUE(TouchesTile(matching, c)) << "matching half not next to its tile";
        EXPECT_FALSE(TouchesTile(other, c)) << "the tile lies along its neighbour";
    }
}

// Overwrites every field the pass writes, as an earlier pass would have left them.
void Scramble(const Board& b, BoardPlaces& places) {
    int k = 0;
    for (int id : b.layed_ids) {
        TilePlace& t = places[id];
        t.bottom_pos = {37 * k, -11};
        t.top_pos = {-5, 13 * k};
        t.connected_so_far = 7 - k;
        if (TileOf(b, id).isDouble()) t.initVec = {0, -2};
        ++k;
    }
}

void ExpectSameLayout(const Board& board, const BoardPlaces& a, const BoardPlaces& b,
                      const char* context) {
    for (int id : board.layed_ids) {
        const TilePlace& x = a[id];
        const TilePlace& y = b[id];
        EXPECT_EQ(x.bottom_pos, y.bottom_pos) << context << " id " << id;
        EXPECT_EQ(x.top_pos, y.top_pos) << context << " id " << id;
        EXPECT_EQ(x.initVec, y.initVec) << context << " id " << id;
        EXPECT_EQ(x.connected_so_far, y.connected_so_far) << context << " id " << id;
    }
}

struct Mode {
    const char* name;
    bool spinner;
};

class RandomLegalBoards : public ::testing::TestWithParam<Mode> {};

TEST_P(RandomLegalBoards, EveryPassPlacesProperTilesAndRepeatsItself) {
    constexpr float kRatios[] = {0.5f, 0.8f, 1.0f, 1.6f, 2.2f};
    for (uint64_t seed = 1; seed <= 300; ++seed) {
        base::SeededRandom rng(seed);
        Board board;
        board.gameHasSpinner = GetParam().spinner;
        const float ratio = kRatios[rng.Range(5)];
        std::vector<int> unlaid;
        for (int id = 0; id < kTileCount; ++id) unlaid.push_back(id);

        for (int step = 0;; ++step) {
            std::vector<std::pair<size_t, int>> moves;  // index in unlaid, target
            for (size_t i = 0; i < unlaid.size(); ++i)
                for (int target : TargetsOf(board, unlaid[i])) moves.emplace_back(i, target);
            if (moves.empty()) break;
            const auto [index, target] =
                moves[static_cast<size_t>(rng.Range(static_cast<int>(moves.size())))];
            LayDomino(board, unlaid[index], target);
            unlaid.erase(unlaid.begin() + static_cast<std::ptrdiff_t>(index));

            LayoutState state;
            BoardPlaces places;
            LayDominoesOnBoard(board, ratio, state, places);
            const std::string context = ::testing::PrintToString(GetParam().name) + " seed " +
                                        std::to_string(seed) + " step " + std::to_string(step);
            const int n = static_cast<int>(board.layed_ids.size());
            ASSERT_EQ(state.maxX, std::max(static_cast<int>(std::ceil(1.5 * n)), 20)) << context;
            ExpectProperTiles(board, places, context.c_str());

            BoardPlaces again = places;
            Scramble(board, again);
            LayoutState againState;
            againState.min_point = {-99, -99};
            LayDominoesOnBoard(board, ratio, againState, again);
            ExpectSameLayout(board, places, again, context.c_str());
            EXPECT_EQ(state.min_point, againState.min_point) << context;
            EXPECT_EQ(state.max_point, againState.max_point) << context;
            if (HasFailure()) return;  // one broken board is enough to read
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, RandomLegalBoards,
                         ::testing::Values(Mode{"no spinner", false}, Mode{"spinner", true}),
                         [](const auto& info) {
                             return std::string(info.param.spinner ? "Spinner" : "NoSpinner");
                         });

}  // namespace
}  // namespace board_test
