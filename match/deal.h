#pragma once
// The deal of a new hand and the choice of the seat that opens it.

#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "base/random.h"
#include "match/records.h"

// Hands one tile to one seat. The table passes InstantiateDominoesInHand, which takes the tile
// out of the boneyard, gives it to the seat and creates its widget.
using GiveTile = std::function<void(int tileId, int seat)>;

// Deals `startDominoCount` tiles to each of `playerCount` seats, one tile at a time around the
// table, seat 0 first. Each tile is the one at position Range(m) of the boneyard still undealt
// (m tiles). The draw positions are taken from a copy of `boneyard`, so the callback may remove
// the tile from the real list (as InstantiateDominoesInHand does) or not. Stops early if the
// boneyard runs out.
void DistributeStartDominoes(const std::vector<int>& boneyard, int startDominoCount,
                             int playerCount, base::Random& random, const GiveTile& give);

// Shuffles the boneyard's list for its panel, which shows the tiles in list order: Fisher-Yates
// from the back, one draw per place (none for fewer than two tiles).
template <class T>
void ShuffleForPanel(std::span<T> tiles, base::Random& random) {
    for (size_t m = tiles.size(); m >= 2; --m) {
        const size_t r = static_cast<size_t>(random.Range(static_cast<int>(m)));
        std::swap(tiles[r], tiles[m - 1]);
    }
}

// Takes `tile` out of `boneyard` (keeping the order of the rest) and gives it to `seat`: the
// record part of every draw and of InstantiateDominoesInHand. A tile not in the boneyard is
// given all the same; a seat outside `players` gets nothing, though the tile leaves the
// boneyard.
void GiveFromBoneyard(std::vector<int>& boneyard, std::span<PlayerManager> players, int tile,
                      int seat);

// The seat that opens a hand by its best tile, and whether that tile is a double (the caller
// shows texts::kFirstPlayerHighestDouble if so, else texts::kFirstPlayerMostDots).
struct StartChoice {
    int seat = 0;
    bool bestIsDouble = false;
    int bestTile = -1;  // the tile that won the choice (-1 when no seat holds a tile)
};

// Whether `candidate` beats `best` for opening a hand: any double beats any other tile, the
// higher double first, else the higher pip total.
bool BeatsForOpening(int candidate, int best);

// The best tile among the first `startDominoCount` tiles of each hand: the highest double,
// else the highest pip total; on a tie the tile met first (seat order, then hand order) stays.
StartChoice DecideWhichPlayerStarts(std::span<const PlayerManager> players, int playerCount,
                                    int startDominoCount);
