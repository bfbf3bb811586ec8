#pragma once
// Boards and hands for tests, built from tiles named by their pips through the match's own
// records: LayDomino lays every tile, so a test's board is one the game could hold. MakeBoard
// takes a whole list of lays at once; ChainBuilder (support/chain_builder.h) lays them one by
// one, checks each link and runs the layout pass.

#include <initializer_list>
#include <ostream>
#include <vector>

#include "match/chain.h"
#include "match/records.h"

// A tile named by its pips in either order, e.g. {6, 1} is the tile (1, 6).
struct Pips {
    int a = 0;
    int b = 0;
    int id() const { return a <= b ? TileId(a, b) : TileId(b, a); }
    friend bool operator==(const Pips&, const Pips&) = default;
};

inline void PrintTo(const Pips& p, std::ostream* os) {
    *os << "(" << p.a << ", " << p.b << ")";
}

// The id of the tile p.
inline int T(Pips p) {
    return p.id();
}

// One lay: the tile and the laid tile it goes against ({-1, -1} starts the board).
struct Lay {
    Pips tile;
    Pips onto{-1, -1};
};

// Lays tile against onto ({-1, -1}: starts the board), as the match does; LayDomino's result.
inline bool LayTile(Board& board, Pips tile, Pips onto) {
    return LayDomino(board, T(tile), onto.a < 0 ? kStartOfBoard : T(onto));
}

// The board the lays make, in order; spinner: the game has one (All Fives).
inline Board MakeBoard(const std::vector<Lay>& lays, bool spinner = false) {
    Board board;
    board.gameHasSpinner = spinner;
    for (const Lay& lay : lays) LayTile(board, lay.tile, lay.onto);
    return board;
}
inline Board MakeBoard(std::initializer_list<Lay> lays, bool spinner = false) {
    return MakeBoard(std::vector<Lay>(lays), spinner);
}

// The ids of the tiles, in the order given.
inline std::vector<int> Ids(std::initializer_list<Pips> tiles) {
    std::vector<int> ids;
    for (Pips p : tiles) ids.push_back(T(p));
    return ids;
}

// The seat `seat` holding the tiles, dealt in the order given.
inline PlayerManager Seat(int seat, std::initializer_list<Pips> tiles) {
    PlayerManager player(seat);
    for (Pips p : tiles) player.DistributeDomino(T(p));
    return player;
}

// One seat per hand, seat i holding hands[i] in the order given.
inline std::vector<PlayerManager> SeatsHolding(const std::vector<std::vector<Pips>>& hands) {
    std::vector<PlayerManager> players;
    for (size_t i = 0; i < hands.size(); ++i) {
        players.emplace_back(static_cast<int>(i));
        for (Pips p : hands[i]) players.back().DistributeDomino(T(p));
    }
    return players;
}
