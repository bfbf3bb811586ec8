#pragma once
// Where every laid tile lies on the table: the layout pass over the chain, on an integer grid of
// table units (a tile is two 2 x 2 halves). Pure geometry over the tile records; the table
// controller starts the glides and frames the camera afterwards. No engine header here.

#include <cstdint>

#include "match/records.h"

// The allowed area of one layout pass and the bounding box of the half centres placed so far.
// The box always holds the origin (the centre of the first tile): it is reset to (0, 0)-(0, 0)
// at the start of a pass and only grows. maxX and maxY are overwritten by every pass.
struct LayoutState {
    int32_t maxX = 20, maxY = 0;
    GridPoint min_point, max_point;
};

// Rounds to the nearest integer, a half to the even neighbour (2.5 -> 2, 3.5 -> 4, -0.5 -> 0),
// whatever the floating-point rounding mode is. Values beyond the int32_t range saturate; NaN
// gives 0.
int32_t RoundHalfToEven(double value);

// Width limit of the board for `laidCount` laid tiles: max(ceil(1.5 n), 20).
int32_t MaxXFor(int laidCount);

// Height limit matching a width limit on a board area of aspect `boardRatio` (width / height):
// maxX / boardRatio, halves to even.
int32_t MaxYFor(int32_t maxX, float boardRatio);

// True when a box from `min` to `max` (holding the origin) would be wider than `d`.
bool IsTooFar(int min, int max, int d);

// The grid point between two points (each coordinate halved to even).
GridPoint middlePos(GridPoint vec1, GridPoint vec2);

// Half of a grid vector, each coordinate halved to even.
GridPoint halfVec(GridPoint vec);

// The opposite grid vector.
GridPoint toNegative(GridPoint vec);

// Grows the box of `state` to take in `point`.
void updateMinPointMaxPoint(LayoutState& state, GridPoint point);

// The step check: `vec` unchanged when `multiplier` steps from `start_pos` keep the box within
// maxX by maxY, otherwise `vec` turned by 90 degrees towards the axis through the origin
// (clockwise on an axis), same length. The turned step is not checked again.
GridPoint adjustVec(const LayoutState& state, GridPoint vec, GridPoint start_pos, int multiplier);

// The layout pass: gives every laid tile of `board`, in laying order, its `bottom_pos` and
// `top_pos` (and a double its `initVec`), and counts `connected_so_far`. Sets maxX and maxY of
// `state` from the number of laid tiles and `boardRatio`, and leaves in `state` the box the
// pass built. Laying out an unchanged board again gives the same places.
void LayDominoesOnBoard(Board& board, float boardRatio, LayoutState& state);

// Where a tile's object goes in the board's frame: the centre of its values[0] half on the table
// plane, turned about the vertical axis so that its values[1] half lies on `top_pos`.
struct TilePose {
    Float3 position;
    Float3 rotation;  // Euler angles, degrees: (0, yaw, 0)
};

// The yaw of a laid tile, degrees: 0 when its top half lies to the right of its bottom half, 180
// to the left, -90 above and 90 below (the tile's local +x runs from bottom to top).
float YawOf(const DominoManager& tile);

// The pose of a laid tile after the layout pass: position (bottom.x, 0, bottom.y), rotation
// (0, yaw, 0).
TilePose PoseOf(const DominoManager& tile);
