#pragma once
// All Fives scoring: the open ends of the board, crediting a multiple of five to the side of
// the seat that laid, and the estimate shown on each target while a tile is dragged.

#include <vector>

#include "match/records.h"

// The open ends of the board and their pip sum. An end is a laid tile with exactly one link
// (a double counts both pips, a non-double its free pip); a lone first tile counts both pips.
struct OpenEnds {
    int sum = 0;
    std::vector<int> ends;  // ids of the end tiles, in laying order (the pop-up animates them)
};

// The real count after a lay. An empty board gives {0, {}}.
OpenEnds CountOpenEnds(const Board& board);

// Points a real count scores: the sum when it is a multiple of five, else 0 (a sum of 0
// scores nothing).
int AllFivesScore(int sum);

// Credits `points` to the side of `seat` and caps the scores at `pointsTarget` (the local
// side first). Returns true when a side now stands at the target (the match ends).
bool CreditAllFives(StaticData& data, int seat, int playerCount, int points, int pointsTarget);

// The sum of the open ends that stay open when a tile is attached to `connectedId`: the target,
// if it is an end, is covered and left out. For a lone non-double tile only the pip that stays
// open counts, which depends on the dragged tile `heldTile` (the touching value LayDomino would
// choose); with heldTile -1 (unknown) the lone tile counts both its pips.
int EstimateAllFives(const Board& board, int connectedId, int heldTile = -1);

// The label shown on `target` while `heldTile` is dragged: the open-end sum that laying it there
// would give, the held tile's own open end included. Equals CountOpenEnds(...).sum of the board
// after LayDomino(heldTile, target). The caller shows no label when it is 0.
int EstimateLabel(const Board& board, int heldTile, int target);
