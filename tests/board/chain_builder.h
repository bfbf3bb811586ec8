#pragma once
// Builds boards for the layout tests by laying tiles named by their pips, through the match's
// own LayDomino, and reads laid tiles back by their pips.

#include <gtest/gtest.h>

#include <ostream>

#include "board/layout.h"
#include "match/chain.h"
#include "match/records.h"

// Readable failure messages for grid points and float triples.
inline void PrintTo(GridPoint p, std::ostream* os) {
    *os << "(" << p.x << ", " << p.y << ")";
}
inline void PrintTo(Float3 p, std::ostream* os) {
    *os << "(" << p.x << ", " << p.y << ", " << p.z << ")";
}

namespace board_test {

// A tile named by its pips in either order, e.g. {6, 1} is the tile (1, 6).
struct Pips {
    int a = 0;
    int b = 0;
    int id() const { return a <= b ? TileId(a, b) : TileId(b, a); }
};

class ChainBuilder {
  public:
    explicit ChainBuilder(bool withSpinner = false) { board.gameHasSpinner = withSpinner; }

    // Starts the board with `tile`.
    ChainBuilder& Start(Pips tile) {
        LayDomino(board, tile.id(), kStartOfBoard);
        return *this;
    }

    // Lays `tile` against the laid tile `onto`; `touching` is the pip the link must record (it
    // documents the case and guards against a board that is not the one the test means).
    ChainBuilder& Lay(Pips tile, Pips onto, int touching) {
        LayDomino(board, tile.id(), onto.id());
        EXPECT_EQ(
            board.dominoManagers[static_cast<size_t>(tile.id())].connected_dominoes.at(onto.id()),
            touching)
            << "laying " << tile.a << tile.b << " on " << onto.a << onto.b;
        return *this;
    }

    // Runs the layout pass.
    ChainBuilder& Layout(float boardRatio = 0.5f) {
        LayDominoesOnBoard(board, boardRatio, state);
        return *this;
    }

    const DominoManager& operator[](Pips tile) const {
        return board.dominoManagers[static_cast<size_t>(tile.id())];
    }
    // The same, for use inside test macros.
    const DominoManager& tile(int a, int b) const { return (*this)[Pips{a, b}]; }

    Board board;
    LayoutState state;
};

}  // namespace board_test
