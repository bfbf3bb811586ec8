#include "match/kernel.h"

#include "match/chain.h"

namespace kernel {
namespace {

// The tiles that carry any pip of each of the 128 pip sets.
const std::array<TileMask, 128> kTilesForPipSet = [] {
    std::array<TileMask, 128> table{};
    for (unsigned set = 0; set < 128; ++set) table[set] = TilesWithPips(set);
    return table;
}();

constexpr int Low(int tile) {
    return kTilePips[static_cast<size_t>(tile)][0];
}
constexpr int High(int tile) {
    return kTilePips[static_cast<size_t>(tile)][1];
}

int OpenIndex(const Position& pos, int id) {
    for (int k = 0; k < pos.openCount; ++k)
        if (pos.open[static_cast<size_t>(k)].id == id) return k;
    return -1;
}

void RemoveOpen(Position& pos, int k) {
    for (int j = k + 1; j < pos.openCount; ++j)
        pos.open[static_cast<size_t>(j - 1)] = pos.open[static_cast<size_t>(j)];
    --pos.openCount;
    pos.open[static_cast<size_t>(pos.openCount)] = {};  // equal states compare equal
}

int SideOf(int seat, int players) {
    return SideOfSeat(seat, players);
}

// Caps the scores at the target, the local side first; true when a side stands at it.
bool Cap(Position& pos) {
    if (pos.scores[0] >= pos.target) {
        pos.scores[0] = pos.target;
        return true;
    }
    if (pos.scores[1] >= pos.target) {
        pos.scores[1] = pos.target;
        return true;
    }
    return false;
}

// The lowest pip sum among a set of tiles; 99 for none.
int LowestSum(TileMask tiles) {
    int lowest = 99;
    while (tiles) {
        const int t = std::countr_zero(tiles);
        tiles &= tiles - 1;
        if (PipSum(t) < lowest) lowest = PipSum(t);
    }
    return lowest;
}

// The rank of a tile for opening the hand, DecideWhichPlayerStarts's order as one number: any
// double above any other tile, the higher double first, else the higher pip total.
constexpr std::array<int8_t, kTileCount> kOpeningRank = [] {
    std::array<int8_t, kTileCount> rank{};
    for (int id = 0; id < kTileCount; ++id)
        rank[static_cast<size_t>(id)] =
            static_cast<int8_t>(Low(id) == High(id) ? 20 + Low(id) : Low(id) + High(id));
    return rank;
}();

}  // namespace

int PipTotal(TileMask tiles) {
    int total = 0;
    while (tiles) {
        total += PipSum(std::countr_zero(tiles));
        tiles &= tiles - 1;
    }
    return total;
}

Position NewPosition(GameType mode, int players) {
    const Rules rules = SetRules(static_cast<int>(mode), players);
    Position pos;
    pos.mode = mode;
    pos.players = static_cast<int8_t>(players);
    pos.hasBoneyard = rules.gameHasBoneyard;
    pos.spinnerRule = rules.gameHasSpinner;
    pos.target = static_cast<int16_t>(rules.pointsTarget);
    pos.boneyard = kAllTiles;
    return pos;
}

unsigned OpenPips(const Position& pos) {
    if (pos.laidCount == 0) return 0x7f;
    unsigned pips = 0;
    for (int k = 0; k < pos.openCount; ++k) pips |= pos.open[static_cast<size_t>(k)].pips;
    return pips;
}

bool CanPlay(const Position& pos, TileMask tiles) {
    return (tiles & kTilesForPipSet[OpenPips(pos)]) != 0;
}

void LegalMovesOf(const Position& pos, TileMask tiles, MoveList& out) {
    out.count = 0;
    TileMask fit = tiles & kTilesForPipSet[OpenPips(pos)];
    while (fit) {
        const int t = std::countr_zero(fit);
        fit &= fit - 1;
        if (pos.laidCount == 0) {
            out.moves[static_cast<size_t>(out.count++)] = {static_cast<int8_t>(t), kStartOfBoard};
            continue;
        }
        const unsigned pips = PipsOf(t);
        for (int k = 0; k < pos.openCount; ++k) {
            const OpenTile& o = pos.open[static_cast<size_t>(k)];
            if ((o.pips & pips) && out.count < static_cast<int>(out.moves.size()))
                out.moves[static_cast<size_t>(out.count++)] = {static_cast<int8_t>(t), o.id};
        }
    }
}

namespace {

// The first move among tiles already known to fit.
Move FirstOf(const Position& pos, TileMask fit) {
    if (fit == 0) return {-1, -1};
    const int t = std::countr_zero(fit);
    if (pos.laidCount == 0) return {static_cast<int8_t>(t), kStartOfBoard};
    const unsigned pips = PipsOf(t);
    for (int k = 0; k < pos.openCount; ++k)
        if (pos.open[static_cast<size_t>(k)].pips & pips)
            return {static_cast<int8_t>(t), pos.open[static_cast<size_t>(k)].id};
    return {-1, -1};
}

}  // namespace

Move FirstMove(const Position& pos, int seat) {
    return FirstOf(pos, pos.hands[static_cast<size_t>(seat)] & kTilesForPipSet[OpenPips(pos)]);
}

void LegalMoves(const Position& pos, int seat, MoveList& out) {
    LegalMovesOf(pos, pos.hands[static_cast<size_t>(seat)], out);
}

int OpenSum(const Position& pos) {
    if (pos.laidCount == 1) return PipSum(pos.firstTile);
    int sum = 0;
    for (int k = 0; k < pos.openCount; ++k) {
        const OpenTile& o = pos.open[static_cast<size_t>(k)];
        if (o.links == 1) sum += o.endValue;
    }
    return sum;
}

int OpenSumAfter(const Position& pos, Move move) {
    Position next = pos;
    LayOnBoard(next, move);
    return OpenSum(next);
}

void LayOnBoard(Position& pos, Move move) {
    const int t = move.tile;
    const int a = Low(t), b = High(t);
    const bool isDouble = a == b;
    bool spinner = false;
    if (pos.spinnerRule && !pos.spinnerPosed && isDouble) {
        spinner = true;
        pos.spinnerPosed = true;
    }
    OpenTile laid;
    laid.id = static_cast<int8_t>(t);
    laid.cap = spinner ? 4 : 2;
    if (move.target == kStartOfBoard || pos.laidCount == 0) {
        pos.firstTile = static_cast<int8_t>(t);
        laid.links = 0;
        laid.pips = static_cast<uint8_t>(PipsOf(t));
        laid.endValue = static_cast<int8_t>(isDouble ? 2 * a : 0);
    } else {
        const int k = OpenIndex(pos, move.target);
        OpenTile& g = pos.open[static_cast<size_t>(k < 0 ? 0 : k)];
        const int ga = Low(g.id), gb = High(g.id);
        const bool targetDouble = ga == gb;
        // The touching pip, as ChainTouchingValue picks it.
        int v;
        if (isDouble)
            v = a;
        else if (targetDouble)
            v = ga;
        else if (g.links == 1)
            v = g.endValue;  // a non-double with one link takes only its free pip
        else
            v = (a == ga || b == ga) ? ga : gb;
        ++g.links;
        if (g.links >= g.cap) {
            RemoveOpen(pos, k);
        } else if (!targetDouble) {
            const int free = v == ga ? gb : ga;
            g.pips = static_cast<uint8_t>(1u << free);
            g.endValue = static_cast<int8_t>(free);
        }
        laid.links = 1;
        const int free = isDouble ? a : (v == a ? b : a);
        laid.pips = static_cast<uint8_t>(1u << free);
        laid.endValue = static_cast<int8_t>(isDouble ? 2 * a : free);
    }
    if (pos.openCount < static_cast<int>(pos.open.size()))
        pos.open[static_cast<size_t>(pos.openCount++)] = laid;
    pos.laid |= Bit(t);
    ++pos.laidCount;
}

int Play(Position& pos, int seat, Move move) {
    pos.hands[static_cast<size_t>(seat)] &= ~Bit(move.tile);
    pos.boneyard &= ~Bit(move.tile);
    LayOnBoard(pos, move);
    pos.passed &= static_cast<uint8_t>(~(1u << seat));
    if (pos.mode != GameType::AllFives) return 0;
    const int sum = OpenSum(pos);
    if (sum == 0 || sum % 5 != 0) return 0;
    pos.scores[static_cast<size_t>(SideOf(seat, pos.players))] =
        static_cast<int16_t>(pos.scores[static_cast<size_t>(SideOf(seat, pos.players))] + sum);
    if (Cap(pos)) pos.status = Status::MatchEnded;
    return sum;
}

void Draw(Position& pos, int seat, int tile) {
    pos.boneyard &= ~Bit(tile);
    pos.hands[static_cast<size_t>(seat)] |= Bit(tile);
}

namespace {

// The n-th set bit of a mask (n counted from 0).
int NthTile(TileMask tiles, int n) {
    for (; n > 0; --n) tiles &= tiles - 1;
    return std::countr_zero(tiles);
}

}  // namespace

int DrawRandom(Position& pos, int seat, Rng& random) {
    const int tile = NthTile(pos.boneyard, random.Range(Count(pos.boneyard)));
    Draw(pos, seat, tile);
    return tile;
}

void Pass(Position& pos, int seat) {
    pos.passed |= static_cast<uint8_t>(1u << seat);
}

void AfterTurn(Position& pos) {
    if (pos.status != Status::Playing) return;
    if (pos.hands[static_cast<size_t>(pos.turn)] == 0) {
        pos.status = Status::Domino;
        return;
    }
    const unsigned everyone = (1u << pos.players) - 1;
    if ((pos.passed & everyone) == everyone) {
        pos.status = Status::Blocked;
        return;
    }
    pos.turn = static_cast<int8_t>(NextSeat(pos.turn, pos.players));
}

HandOutcome DecideHand(const Position& pos) {
    HandOutcome out;
    std::array<int, 4> totals{};
    std::array<int, 2> sideTotals{};
    int lowestSeat = 0, lowest = 99, all = 0;
    for (int s = 0; s < pos.players; ++s) {
        const TileMask hand = pos.hands[static_cast<size_t>(s)];
        totals[static_cast<size_t>(s)] = PipTotal(hand);
        all += totals[static_cast<size_t>(s)];
        sideTotals[s <= 1 ? 0 : 1] += totals[static_cast<size_t>(s)];
        const int l = LowestSum(hand);
        if (l < lowest) {
            lowest = l;
            lowestSeat = s;
        }
    }
    if (pos.hands[static_cast<size_t>(pos.turn)] == 0) {
        out.domino = true;
        out.winner = pos.turn;
    } else if (pos.players > 2) {
        out.winner = sideTotals[0] < sideTotals[1]   ? 0
                     : sideTotals[1] < sideTotals[0] ? 2
                                                     : lowestSeat;
    } else {
        out.winner = totals[0] < totals[1] ? 0 : totals[1] < totals[0] ? 1 : lowestSeat;
    }
    out.award = all - totals[static_cast<size_t>(out.winner)];
    if (pos.mode == GameType::AllFives) out.award = (out.award + 2) / 5 * 5;
    out.side = SideOf(out.winner, pos.players);
    return out;
}

bool FinishHand(Position& pos, HandOutcome* outcome) {
    const HandOutcome out = DecideHand(pos);
    if (outcome) *outcome = out;
    pos.scores[static_cast<size_t>(out.side)] =
        static_cast<int16_t>(pos.scores[static_cast<size_t>(out.side)] + out.award);
    const bool ended = Cap(pos);
    if (ended) pos.status = Status::MatchEnded;
    return ended;
}

int OpeningSeat(const Position& pos) {
    int seat = 0, best = -1;
    for (int s = 0; s < pos.players; ++s) {
        for (TileMask hand = pos.hands[static_cast<size_t>(s)]; hand; hand &= hand - 1) {
            const int rank = kOpeningRank[static_cast<size_t>(std::countr_zero(hand))];
            // Only a strictly better tile moves the choice: on equal tiles the earlier seat stays.
            if (rank > best) {
                best = rank;
                seat = s;
            }
        }
    }
    return seat;
}

int PlayFirstMoves(Position& pos, Rng& random) {
    int lays = 0;
    while (pos.status == Status::Playing) {
        const int s = pos.turn;
        // The board stands still while a seat draws: its open pips are worked out once.
        const TileMask fits = kTilesForPipSet[OpenPips(pos)];
        TileMask& hand = pos.hands[static_cast<size_t>(s)];
        if ((hand & fits) == 0 && pos.hasBoneyard) {
            while ((hand & fits) == 0 && pos.boneyard) DrawRandom(pos, s, random);
        }
        const Move m = FirstOf(pos, hand & fits);
        if (m.tile < 0) {
            Pass(pos, s);
        } else {
            Play(pos, s, m);
            ++lays;
        }
        AfterTurn(pos);
    }
    if (pos.status != Status::MatchEnded) FinishHand(pos);
    return lays;
}

void Deal(Position& pos, int perSeat, Rng& random) {
    // The boneyard as a list, each pick replaced by the last: uniform, one draw per tile.
    std::array<int8_t, kTileCount> ids{};
    int n = 0;
    for (TileMask rest = pos.boneyard; rest; rest &= rest - 1)
        ids[static_cast<size_t>(n++)] = static_cast<int8_t>(std::countr_zero(rest));
    for (int r = 0; r < perSeat; ++r) {
        for (int s = 0; s < pos.players && n > 0; ++s) {
            const int j = random.Range(n);
            Draw(pos, s, ids[static_cast<size_t>(j)]);
            ids[static_cast<size_t>(j)] = ids[static_cast<size_t>(--n)];
        }
    }
}

void ReplayBoard(Position& pos, const Board& board) {
    for (size_t i = 0; i < board.layed_ids.size(); ++i) {
        const int id = board.layed_ids[i];
        const int target = i == 0
                               ? kStartOfBoard
                               : board.dominoManagers[static_cast<size_t>(id)].first_connected_id;
        LayOnBoard(pos, {static_cast<int8_t>(id), static_cast<int8_t>(target)});
    }
}

Position FromTable(const Board& board, const std::vector<PlayerManager>& players,
                   const std::vector<int>& boneyard, GameType mode, int turn, int yourPoints,
                   int opponentPoints) {
    Position pos = NewPosition(mode, static_cast<int>(players.size()));
    pos.spinnerRule = board.gameHasSpinner;
    pos.boneyard = 0;
    for (size_t s = 0; s < players.size() && s < pos.hands.size(); ++s) {
        for (int id : players[s].idsInHand) pos.hands[s] |= Bit(id);
        if (players[s].hasPassed) pos.passed |= static_cast<uint8_t>(1u << s);
    }
    for (int id : boneyard) pos.boneyard |= Bit(id);
    ReplayBoard(pos, board);
    pos.turn = static_cast<int8_t>(turn);
    pos.scores = {static_cast<int16_t>(yourPoints), static_cast<int16_t>(opponentPoints)};
    return pos;
}

}  // namespace kernel
