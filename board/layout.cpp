#include "board/layout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// A step of the line is two units along one axis: one half centre to the next.
constexpr GridPoint kFirstLineStep{2, 0};

const DominoManager& TileOf(const Board& board, int id) {
    return board.dominoManagers[static_cast<size_t>(id)];
}

GridPoint Scaled(GridPoint v, int32_t k) {
    return {v.x * k, v.y * k};
}

// The number of links a tile has at the time of the pass.
int LinkCount(const DominoManager& tile) {
    return static_cast<int>(tile.connected_dominoes.size());
}

// The end of a plain tile C (placed at `at`) that carries pip m, and the step that leads away
// from C there.
void EndCarrying(const DominoManager& c, const TilePlace& at, int m, GridPoint& start,
                 GridPoint& vec) {
    if (m == c.values[0]) {
        start = at.bottom_pos;
        vec = at.bottom_pos - at.top_pos;
    } else {
        start = at.top_pos;
        vec = at.top_pos - at.bottom_pos;
    }
}

// The look-ahead of a plain tile: a tile laid later on its other end makes the step check look
// further ahead, so the line turns before it can run into that tile's own spread.
int LookAhead(const Board& board, const DominoManager& n, int attachedTo) {
    for (const auto& link : n.connected_dominoes) {
        if (link.first == attachedTo) continue;
        const DominoManager& t = board.dominoManagers[static_cast<size_t>(link.first)];
        if (t.isSpinner) return LinkCount(t) + 3;
        if (t.isDouble()) return LinkCount(t) + 2;
        return 1;
    }
    return 1;
}

// Gives the first tile of the hand (N, its place `np`) its place around the origin.
void PlaceFirst(const DominoManager& n, TilePlace& np, LayoutState& state) {
    if (n.isDouble()) {
        np.initVec = kFirstLineStep;
        np.bottom_pos = {0, -1};
        np.top_pos = {0, 1};
    } else {
        np.bottom_pos = {-1, 0};
        np.top_pos = {1, 0};
    }
    updateMinPointMaxPoint(state, np.bottom_pos);
    updateMinPointMaxPoint(state, np.top_pos);
}

// Places a later tile N (its place `np`) against the tile C it was attached to, touching at
// pip m.
void PlaceAgainst(const Board& board, const DominoManager& n, TilePlace& np, BoardPlaces& places,
                  LayoutState& state) {
    const int cId = n.first_connected_id;
    const DominoManager& c = TileOf(board, cId);
    TilePlace& cp = places[cId];
    const int m = n.connected_dominoes.at(cId);
    const bool mIsTop = m == n.values[1];

    if (c.isSpinner && cp.connected_so_far >= 2) {
        // The spinner's third and fourth arms leave it across the line, first to one side, then
        // to the other; an arm starts at the spinner's long edge, 3 units from its centre.
        const GridPoint iv = cp.initVec;
        const GridPoint v =
            cp.connected_so_far == 2 ? GridPoint{-iv.y, -iv.x} : GridPoint{iv.y, iv.x};
        const GridPoint p = middlePos(cp.bottom_pos, cp.top_pos) + v + halfVec(v);
        updateMinPointMaxPoint(state, p);
        const GridPoint a = adjustVec(state, v, p, 1);
        if (mIsTop) {
            np.bottom_pos = p + a;
            np.top_pos = p;
        } else {
            np.bottom_pos = p;
            np.top_pos = p + a;
        }
        ++cp.connected_so_far;
        return;
    }

    if (c.isDouble()) {
        // Along the line through the double; the second tile on a first double goes the other
        // way. The line never turns right after a double.
        GridPoint v = cp.initVec;
        if (cId == board.layed_ids.front() && cp.connected_so_far == 1) v = toNegative(v);
        const GridPoint mid = middlePos(cp.bottom_pos, cp.top_pos);
        const GridPoint nearPos = mid + v;
        const GridPoint farPos = mid + Scaled(v, 2);
        updateMinPointMaxPoint(state, nearPos);
        updateMinPointMaxPoint(state, farPos);
        if (mIsTop) {
            np.bottom_pos = farPos;
            np.top_pos = nearPos;
        } else {
            np.bottom_pos = nearPos;
            np.top_pos = farPos;
        }
        ++cp.connected_so_far;
        return;
    }

    GridPoint start, vec;
    EndCarrying(c, cp, m, start, vec);

    if (n.isDouble()) {
        // A double stands across the line, its centre one step beyond C's end.
        const GridPoint a = adjustVec(state, vec, start, LinkCount(n) + 1);
        np.initVec = a;
        const GridPoint centre = start + a;
        if (a.x != 0) {
            np.bottom_pos = {centre.x, centre.y + 1};
            np.top_pos = {centre.x, centre.y - 1};
        } else {
            np.bottom_pos = {centre.x + 1, centre.y};
            np.top_pos = {centre.x - 1, centre.y};
        }
        updateMinPointMaxPoint(state, np.bottom_pos);
        updateMinPointMaxPoint(state, np.top_pos);
        return;
    }

    const GridPoint a = adjustVec(state, vec, start, LookAhead(board, n, cId));
    const GridPoint nearPos = start + a;
    const GridPoint farPos = start + Scaled(a, 2);
    updateMinPointMaxPoint(state, farPos);
    if (m == n.values[0]) {
        np.bottom_pos = nearPos;
        np.top_pos = farPos;
    } else {
        np.bottom_pos = farPos;
        np.top_pos = nearPos;
    }
}

}  // namespace

int32_t RoundHalfToEven(double value) {
    // Out of range (a degenerate board ratio gives an infinite height limit) saturates rather
    // than overflowing the conversion.
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    const double lower = std::floor(value);
    const double frac = value - lower;
    double r = lower;
    if (frac > 0.5) {
        r = lower + 1;
    } else if (frac == 0.5) {
        r = std::fmod(lower, 2.0) == 0 ? lower : lower + 1;
    }
    return static_cast<int32_t>(r);
}

int32_t MaxXFor(int laidCount) {
    return std::max((3 * laidCount + 1) / 2, 20);
}

int32_t MaxYFor(int32_t maxX, float boardRatio) {
    // In single precision, as the board ratio itself is kept.
    return RoundHalfToEven(static_cast<float>(maxX) / boardRatio);
}

bool IsTooFar(int min, int max, int d) {
    return d < std::abs(min) + std::abs(max);
}

GridPoint middlePos(GridPoint vec1, GridPoint vec2) {
    return {RoundHalfToEven((static_cast<double>(vec1.x) + vec2.x) * 0.5),
            RoundHalfToEven((static_cast<double>(vec1.y) + vec2.y) * 0.5)};
}

GridPoint halfVec(GridPoint vec) {
    return {RoundHalfToEven(vec.x * 0.5), RoundHalfToEven(vec.y * 0.5)};
}

GridPoint toNegative(GridPoint vec) {
    return {-vec.x, -vec.y};
}

void updateMinPointMaxPoint(LayoutState& state, GridPoint point) {
    state.min_point = {std::min(state.min_point.x, point.x), std::min(state.min_point.y, point.y)};
    state.max_point = {std::max(state.max_point.x, point.x), std::max(state.max_point.y, point.y)};
}

GridPoint adjustVec(const LayoutState& state, GridPoint vec, GridPoint start_pos, int multiplier) {
    const GridPoint& lo = state.min_point;
    const GridPoint& hi = state.max_point;
    const int ax = start_pos.x + multiplier * vec.x;
    bool turn = (ax < lo.x && IsTooFar(ax, hi.x, state.maxX)) ||
                (ax > hi.x && IsTooFar(ax, lo.x, state.maxX));
    if (!turn) {
        const int ay = start_pos.y + multiplier * vec.y;
        turn = (ay < lo.y && IsTooFar(ay, hi.y, state.maxY)) ||
               (ay > hi.y && IsTooFar(ay, lo.y, state.maxY));
    }
    if (!turn) return vec;

    if (vec.y == 0) {
        if (start_pos.y > 0) return {0, -std::abs(vec.x)};
        if (start_pos.y < 0) return {0, std::abs(vec.x)};
        return {0, -vec.x};
    }
    if (start_pos.x > 0) return {-std::abs(vec.y), 0};
    if (start_pos.x < 0) return {std::abs(vec.y), 0};
    return {vec.y, 0};
}

void LayDominoesOnBoard(const Board& board, float boardRatio, LayoutState& state,
                        BoardPlaces& places) {
    state.maxX = MaxXFor(static_cast<int>(board.layed_ids.size()));
    state.maxY = MaxYFor(state.maxX, boardRatio);
    state.min_point = {0, 0};
    state.max_point = {0, 0};

    for (size_t i = 0; i < board.layed_ids.size(); ++i) {
        const DominoManager& n = TileOf(board, board.layed_ids[i]);
        TilePlace& np = places[board.layed_ids[i]];
        if (i == 0) {
            PlaceFirst(n, np, state);
            np.connected_so_far = 0;
        } else {
            PlaceAgainst(board, n, np, places, state);
            np.connected_so_far = 1;
        }
    }
}

float YawOf(const TilePlace& tile) {
    if (tile.top_pos.x > tile.bottom_pos.x) return 0;
    if (tile.top_pos.x < tile.bottom_pos.x) return 180;
    return tile.top_pos.y > tile.bottom_pos.y ? -90.0f : 90.0f;
}

TilePose PoseOf(const TilePlace& tile) {
    return {Float3{static_cast<float>(tile.bottom_pos.x), 0, static_cast<float>(tile.bottom_pos.y)},
            Float3{0, YawOf(tile), 0}};
}
