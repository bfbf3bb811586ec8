#pragma once
// Where every laid tile lies on the table: the layout pass over the chain, on an integer grid of
// table units (a tile is two 2 x 2 halves). Pure geometry over the tile records; the table
// controller starts the glides and frames the camera afterwards. No engine header here.

#include <array>
#include <cstdint>

#include "match/records.h"

// A cell on the table grid, in table units (a tile is 4 x 2).
struct GridPoint {
    int32_t x = 0;
    int32_t y = 0;
    friend constexpr bool operator==(GridPoint, GridPoint) = default;
    constexpr GridPoint operator+(GridPoint o) const { return {x + o.x, y + o.y}; }
    constexpr GridPoint operator-(GridPoint o) const { return {x - o.x, y - o.y}; }
};

// A point or a set of Euler angles in the board's frame.
struct Float3 {
    float x = 0, y = 0, z = 0;
    friend constexpr bool operator==(Float3, Float3) = default;
};

// Where the layout pass put one laid tile: the centres of its values[0] half (`bottom_pos`) and
// of its values[1] half (`top_pos`); for a double, `initVec`, the step of the line through it
// (a spinner's third and fourth arms leave across it); and `connected_so_far`, the tiles the
// pass has attached to it so far: 0 for the first tile, 1 for a later one (the tile it was
// placed against), one more for each tile the pass then places against a double. The pass
// writes laid tiles only and reads only places it wrote earlier in the same pass.
struct TilePlace {
    GridPoint bottom_pos;
    GridPoint top_pos;
    GridPoint initVec;
    int connected_so_far = 0;
};

// The places of the 28 tiles, indexed by domino_id, as the last layout pass left them.
struct BoardPlaces {
    std::array<TilePlace, kTileCount> tiles{};

    TilePlace& operator[](int id) { return tiles[static_cast<size_t>(id)]; }
    const TilePlace& operator[](int id) const { return tiles[static_cast<size_t>(id)]; }
};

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

// The layout pass: gives every laid tile of `board`, in laying order, its place in `places`
// (`bottom_pos` and `top_pos`, a double its `initVec`), and counts `connected_so_far`. Sets maxX
// and maxY of `state` from the number of laid tiles and `boardRatio`, and leaves in `state` the
// box the pass built. Laying out an unchanged board again gives the same places, whatever
// `places` held before.
void LayDominoesOnBoard(const Board& board, float boardRatio, LayoutState& state,
                        BoardPlaces& places);

// Where a tile's object goes in the board's frame: the centre of its values[0] half on the table
// plane, turned about the vertical axis so that its values[1] half lies on `top_pos`.
struct TilePose {
    Float3 position;
    Float3 rotation;  // Euler angles, degrees: (0, yaw, 0)
};

// The yaw of a laid tile, degrees: 0 when its top half lies to the right of its bottom half, 180
// to the left, -90 above and 90 below (the tile's local +x runs from bottom to top).
float YawOf(const TilePlace& tile);

// The pose of a laid tile after the layout pass: position (bottom.x, 0, bottom.y), rotation
// (0, yaw, 0).
TilePose PoseOf(const TilePlace& tile);
