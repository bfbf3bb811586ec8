#pragma once
// The board chain: linking a laid tile into the graph of the hand, and the legal moves of the
// seat on turn. Pure functions over the tile records; the table controller wraps them and does
// the presentation (showing the tile, sprite orders, the spinner hint).

#include <utility>
#include <vector>

#include "match/records.h"

// Marks "start the board" as a target: the tile is the first of the hand.
inline constexpr int kStartOfBoard = -1;

// Links `tile` into the chain against the laid tile `connectedId` (kStartOfBoard for the first
// tile of the hand): sets its laying order, records the touching pip on both tiles and applies
// the spinner rule. The move must be legal (it comes from BuildListOfPossibleMoves); nothing is
// re-checked. Returns true when this lay posed the spinner, so the caller shows the spinner
// hint (texts::kSpinnerLaid).
bool LayDomino(Board& board, int tile, int connectedId);

// The pip at which `tile` would touch the laid tile `connectedId` if laid against it: the value
// LayDomino records on both.
int ChainTouchingValue(const Board& board, int tile, int connectedId);

// The drawing-order base k of a laid tile, its laying number: its body sprite takes order 2k
// and its other sprites 2k + 1, so later tiles cover earlier ones.
int DrawingOrderBase(const Board& board, int tile);

// The laid tiles `tile` may attach to, in laying order, each once; {kStartOfBoard} on an empty
// board; empty when the tile does not fit anywhere.
std::vector<int> TargetsOf(const Board& board, int tile);

// Legal moves of a hand: every playable tile of `idsInHand`, in hand order, with its targets
// (TargetsOf). An empty map means the seat has no legal move.
MoveMap BuildListOfPossibleMoves(const Board& board, const std::vector<int>& idsInHand);
// The same into an existing map, reusing its storage (the table rebuilds its map every turn).
void BuildListOfPossibleMoves(const Board& board, const std::vector<int>& idsInHand,
                              MoveMap& moves);

// The opponents' move: the first playable tile in hand order and its earliest-laid target.
// Returns {-1, -1} for an empty map (no move).
std::pair<int, int> OpponentChoice(const MoveMap& moves);
