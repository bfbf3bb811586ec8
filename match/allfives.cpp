#include "match/allfives.h"

#include "match/chain.h"

namespace {

const DominoManager& Tile(const Board& board, int id) {
    return board.dominoManagers[static_cast<size_t>(id)];
}

// The value of an end (a tile with exactly one link): both pips of a double, else the pip that
// is not the touching value.
int EndValue(const DominoManager& tile) {
    if (tile.isDouble()) return 2 * tile.values[0];
    for (const auto& link : tile.connected_dominoes)
        if (link.second == tile.values[0]) return tile.values[1];
    return tile.values[0];
}

}  // namespace

OpenEnds CountOpenEnds(const Board& board) {
    OpenEnds open;
    // At most four ends: the spinner's arms.
    open.ends.reserve(4);
    for (int id : board.layed_ids) {
        const DominoManager& tile = Tile(board, id);
        if (tile.connected_count == 0) {
            open.sum = tile.values[0] + tile.values[1];
            open.ends.push_back(id);
            break;
        }
        if (tile.connected_count > 1) continue;
        open.sum += EndValue(tile);
        open.ends.push_back(id);
    }
    return open;
}

int AllFivesScore(int sum) {
    return sum % 5 == 0 ? sum : 0;
}

bool CreditAllFives(StaticData& data, int seat, int playerCount, int points, int pointsTarget) {
    if (SideOfSeat(seat, playerCount) == 0)
        data.yourPoints += points;
    else
        data.opponentPoints += points;
    return CapScoresAtTarget(data, pointsTarget);
}

int EstimateAllFives(const Board& board, int connectedId, int heldTile) {
    int sum = 0;
    for (int id : board.layed_ids) {
        const DominoManager& tile = Tile(board, id);
        if (tile.connected_count == 0) {
            // A lone tile: attaching to a non-double covers the pip it touches.
            if (heldTile >= 0 && id == connectedId && !tile.isDouble())
                return tile.values[0] + tile.values[1] -
                       ChainTouchingValue(board, heldTile, connectedId);
            return tile.values[0] + tile.values[1];
        }
        if (tile.connected_count > 1) continue;
        if (id == connectedId) continue;
        sum += EndValue(tile);
    }
    return sum;
}

int EstimateLabel(const Board& board, int heldTile, int target) {
    if (target == kStartOfBoard) {
        const auto [low, high] = TileValues(heldTile);
        return low + high;
    }
    int label = EstimateAllFives(board, target, heldTile);
    const DominoManager& held = Tile(board, heldTile);
    if (held.isDouble()) return label + 2 * held.values[0];
    // The held tile's open end is the pip it does not touch the target with.
    const int touching = ChainTouchingValue(board, heldTile, target);
    return label + (held.values[0] == touching ? held.values[1] : held.values[0]);
}
