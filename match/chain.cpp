#include "match/chain.h"

#include <algorithm>
#include <array>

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
        target.connected_dominoes.Set(tile, v);
        laid.connected_dominoes.Set(connectedId, v);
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

int DrawingOrderBase(const Board& board, int tile) {
    return Tile(board, tile).layed_id;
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

namespace {

unsigned PipBit(int pip) {
    return 1u << static_cast<unsigned>(pip);
}

// The pips a laid tile still takes, one bit per pip (0 when it takes nothing): what Fits asks,
// for every tile at once.
unsigned AcceptedPips(const DominoManager& target) {
    if (target.isDouble()) {
        const int mostLinks = target.isSpinner ? 4 : 2;
        return target.connected_count >= mostLinks ? 0u : PipBit(target.values[0]);
    }
    if (target.connected_count > 1) return 0;
    unsigned pips = 0;
    for (int pip : target.values)
        if (!Touches(target, pip)) pips |= PipBit(pip);
    return pips;
}

}  // namespace

// The same moves as TargetsOf tile by tile, found faster: one pass over the board collects the
// laid tiles that still take a tile and their pips, then each hand tile is matched against that
// short list. It runs on every turn of every seat.
MoveMap BuildListOfPossibleMoves(const Board& board, const std::vector<int>& idsInHand) {
    MoveMap moves;
    moves.reserve(idsInHand.size());
    BuildListOfPossibleMoves(board, idsInHand, moves);
    return moves;
}

void BuildListOfPossibleMoves(const Board& board, const std::vector<int>& idsInHand,
                              MoveMap& moves) {
    moves.clear();
    if (board.layed_ids.empty()) {
        for (int tile : idsInHand) moves.Add(tile).push_back(kStartOfBoard);
        return;
    }
    struct OpenTile {
        int id;
        unsigned pips;
    };
    std::array<OpenTile, kTileCount> open;
    size_t openCount = 0;
    for (int id : board.layed_ids) {
        const unsigned pips = AcceptedPips(Tile(board, id));
        if (pips == 0) continue;
        bool seen = false;
        for (size_t k = 0; k < openCount; ++k) seen = seen || open[k].id == id;
        if (!seen && openCount < open.size()) open[openCount++] = {id, pips};
    }
    for (int tile : idsInHand) {
        const DominoManager& held = Tile(board, tile);
        const unsigned pips = PipBit(held.values[0]) | PipBit(held.values[1]);
        size_t fits = 0;
        for (size_t k = 0; k < openCount; ++k) fits += (open[k].pips & pips) != 0;
        if (fits == 0) continue;
        std::vector<int>& targets = moves.Add(tile);
        targets.reserve(fits);
        for (size_t k = 0; k < openCount; ++k)
            if (open[k].pips & pips) targets.push_back(open[k].id);
    }
}

std::pair<int, int> OpponentChoice(const MoveMap& moves) {
    if (moves.empty() || moves.front().second.empty()) return {-1, -1};
    return {moves.front().first, moves.front().second.front()};
}
