#pragma once
// Builds boards for the layout tests one lay at a time (through the same laying step as
// MakeBoard in support/boards.h), checks the pip each link records, runs the layout pass and
// reads laid tiles and their places back by their pips.

#include <gtest/gtest.h>

#include <ostream>

#include "board/layout.h"
#include "match/chain.h"
#include "match/records.h"
#include "support/boards.h"

// Readable failure messages for grid points and float triples.
inline void PrintTo(GridPoint p, std::ostream* os) {
    *os << "(" << p.x << ", " << p.y << ")";
}
inline void PrintTo(Float3 p, std::ostream* os) {
    *os << "(" << p.x << ", " << p.y << ", " << p.z << ")";
}

class ChainBuilder {
  public:
    explicit ChainBuilder(bool withSpinner = false) { board.gameHasSpinner = withSpinner; }

    // Starts the board with `tile`.
    ChainBuilder& Start(Pips tile) {
        LayTile(board, tile, {-1, -1});
        return *this;
    }

    // Lays `tile` against the laid tile `onto`; `touching` is the pip the link must record (it
    // documents the case and guards against a board that is not the one the test means).
    ChainBuilder& Lay(Pips tile, Pips onto, int touching) {
        LayTile(board, tile, onto);
        EXPECT_EQ(
            board.dominoManagers[static_cast<size_t>(tile.id())].connected_dominoes.at(onto.id()),
            touching)
            << "laying " << tile.a << tile.b << " on " << onto.a << onto.b;
        return *this;
    }

    // Runs the layout pass.
    ChainBuilder& Layout(float boardRatio = 0.5f) {
        LayDominoesOnBoard(board, boardRatio, state, places);
        return *this;
    }

    const DominoManager& operator[](Pips tile) const {
        return board.dominoManagers[static_cast<size_t>(tile.id())];
    }
    // The same, for use inside test macros.
    const DominoManager& tile(int a, int b) const { return (*this)[Pips{a, b}]; }
    // Where the last pass put a tile.
    const TilePlace& place(Pips tile) const { return places[tile.id()]; }
    const TilePlace& place(int a, int b) const { return place(Pips{a, b}); }

    Board board;
    BoardPlaces places;
    LayoutState state;
};
