#include "match/chain.h"

#include <algorithm>

namespace {

DominoManager& Tile(Board& board, int id) {
    return board.dominoManagers[static_cast<size_t>(id)];
}
const DominoManager& Tile(const Board& board, int id) {
    return board.dominoManagers[static_cast<size_t>(id)];
}

// Whether `pip` is already a touching value of one of the tile's links.
bool Touches(const DominoManager& tile, int pip) {
    return std::any_of(tile.connected_dominoes.begin(), tile.connected_dominoes.end(),
                       [pip](const auto& link) { return link.second == pip; });
}

bool Carries(const DominoManager& tile, int pip) {
    return tile.values[0] == pip || tile.values[1] == pip;
}

// The pip at which `laid` and a tile attached to `target` touch.
int TouchingValue(const DominoManager& laid, const DominoManager& target) {
    if (laid.isDouble()) return laid.values[0];
    if (target.isDouble()) return target.values[0];
    if (Touches(target, target.values[0])) return target.values[1];
    if (Touches(target, target.values[1])) return target.values[0];
    return Carries(laid, target.values[0]) ? target.values[0] : target.values[1];
}

// Whether the laid tile `target` still takes `tile`.
bool Fits(const DominoManager& target, const DominoManager& tile) {
    if (!target.isDouble()) {
        if (target.connected_count > 1) return false;
        for (int pip : target.values)
            if (Carries(tile, pip) && !Touches(target, pip)) return true;
        return false;
    }
    const int mostLinks = target.isSpinner ? 4 : 2;
    if (target.connected_count >= mostLinks) return false;
    return Carries(tile, target.values[0]);
}

}  // namespace

int ChainTouchingValue(const Board& board, int tile, int connectedId) {
    return TouchingValue(Tile(board, tile), Tile(board, connectedId));
}

bool LayDomino(Board& board, int tile, int connectedId) {
    DominoManager& laid = Tile(board, tile);
    board.layed_ids.push_back(tile);
    if (connectedId == kStartOfBoard) {
        laid.layed_id = 0;
        laid.connected_count = 0;
    } else {
        DominoManager& target = Tile(board, connectedId);
        ++board.layed_increment_id;
        laid.layed_id = board.layed_increment_id;
        laid.first_connected_id = connectedId;
        const int v = TouchingValue(laid, target);
        target.connected_dominoes[tile] = v;
        laid.connected_dominoes[connectedId] = v;
        laid.connected_count = 1;
        ++target.connected_count;
    }
    if (board.gameHasSpinner && !board.spinnerPosed && laid.isDouble()) {
        laid.isSpinner = true;
        board.spinnerPosed = true;
        return true;
    }
    return false;
}

int DrawingOrderBase(const Board& board) {
    return board.layed_increment_id;
}

std::vector<int> TargetsOf(const Board& board, int tile) {
    if (board.layed_ids.empty()) return {kStartOfBoard};
    std::vector<int> targets;
    const DominoManager& held = Tile(board, tile);
    for (int id : board.layed_ids) {
        if (Fits(Tile(board, id), held) &&
            std::find(targets.begin(), targets.end(), id) == targets.end())
            targets.push_back(id);
    }
    return targets;
}

MoveMap BuildListOfPossibleMoves(const Board& board, const std::vector<int>& idsInHand) {
    MoveMap moves;
    for (int tile : idsInHand) {
        std::vector<int> targets = TargetsOf(board, tile);
        if (!targets.empty()) moves.insert(tile, std::move(targets));
    }
    return moves;
}

std::pair<int, int> OpponentChoice(const MoveMap& moves) {
    if (moves.empty() || moves.front().second.empty()) return {-1, -1};
    return {moves.front().first, moves.front().second.front()};
}
