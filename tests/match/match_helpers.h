#pragma once
// Small builders for match tests: tiles by their pips, boards by a list of lays.

#include <initializer_list>
#include <utility>
#include <vector>

#include "match/chain.h"
#include "match/records.h"

using Pips = std::pair<int, int>;

inline int T(Pips p) {
    return TileId(p.first, p.second);
}

// One lay: the tile and what it is attached to ({-1, -1} starts the board).
struct Lay {
    Pips tile;
    Pips onto{-1, -1};
};

inline Board MakeBoard(std::initializer_list<Lay> lays, bool spinner = false) {
    Board board;
    board.gameHasSpinner = spinner;
    for (const Lay& lay : lays)
        LayDomino(board, T(lay.tile), lay.onto.first < 0 ? kStartOfBoard : T(lay.onto));
    return board;
}

inline std::vector<int> Ids(std::initializer_list<Pips> tiles) {
    std::vector<int> ids;
    for (Pips p : tiles) ids.push_back(T(p));
    return ids;
}

inline PlayerManager Seat(int seat, std::initializer_list<Pips> tiles) {
    PlayerManager player(seat);
    for (Pips p : tiles) player.DistributeDomino(T(p));
    return player;
}
