#include "match/kernel.h"

#include <algorithm>

#include "match/chain.h"

namespace kernel {
namespace {

constexpr int Low(int tile) {
    return kTilePips[static_cast<size_t>(tile)][0];
}
constexpr int High(int tile) {
    return kTilePips[static_cast<size_t>(tile)][1];
}

// Per-tile facts as small tables, so the hand loop reads one byte instead of a pair of ints.
constexpr std::array<int8_t, kTileCount> kLow = [] {
    std::array<int8_t, kTileCount> t{};
    for (int id = 0; id < kTileCount; ++id)
        t[static_cast<size_t>(id)] = static_cast<int8_t>(Low(id));
    return t;
}();
constexpr std::array<int8_t, kTileCount> kHigh = [] {
    std::array<int8_t, kTileCount> t{};
    for (int id = 0; id < kTileCount; ++id)
        t[static_cast<size_t>(id)] = static_cast<int8_t>(High(id));
    return t;
}();

// Every tile id in order: the list of a full boneyard.
constexpr std::array<int8_t, kTileCount> kEveryTile = [] {
    std::array<int8_t, kTileCount> ids{};
    for (int id = 0; id < kTileCount; ++id) ids[static_cast<size_t>(id)] = static_cast<int8_t>(id);
    return ids;
}();

// The index in `open` of laid tile `id`; 0 when it is not open (an illegal move: the old
// behaviour of linking to the first open tile is kept rather than writing out of bounds).
int OpenIndex(const Position& pos, int id) {
    for (int k = 0; k < pos.openCount; ++k)
        if (pos.open[static_cast<size_t>(k)].id == id) return k;
    return 0;
}

// Closes slot k, keeping the laying order; the slots past the count stay empty (equal states
// compare equal). Each open slot is copied from itself or its successor: the run is as long as
// the open slots, which seldom changes from one lay to the next, and does not depend on k (which
// end a tile goes to is as random as the deal).
inline void RemoveOpen(Position& pos, int k) {
    const int last = pos.openCount - 1;
    for (int j = 0; j < last; ++j)
        pos.open[static_cast<size_t>(j)] =
            pos.open[static_cast<size_t>(j + static_cast<int>(j >= k))];
    pos.open[static_cast<size_t>(last)] = {};
    pos.openCount = static_cast<int8_t>(last);
}

// The side of a seat, as SideOfSeat (seats 0 and 1 against 2 and 3 with four players).
inline int SideOf(int seat, int players) {
    return seat >= (players > 2 ? 2 : 1) ? 1 : 0;
}

inline int NextOf(int seat, int players) {
    return seat + 1 >= players ? 0 : seat + 1;
}

// Facts of a set of tiles read seven tile ids at a time: 28 ids make four 128-entry tables.
struct ChunkTables {
    std::array<std::array<int16_t, 128>, 4> pipTotal{};
    std::array<std::array<int8_t, 128>, 4> lowestSum{};  // 99 for none
};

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

// The rank of a tile for opening the hand, DecideWhichPlayerStarts's order as one number: any
// double above any other tile, the higher double first, else the higher pip total.
constexpr std::array<int8_t, kTileCount> kOpeningRank = [] {
    std::array<int8_t, kTileCount> rank{};
    for (int id = 0; id < kTileCount; ++id)
        rank[static_cast<size_t>(id)] =
            static_cast<int8_t>(Low(id) == High(id) ? 20 + Low(id) : Low(id) + High(id));
    return rank;
}();

constexpr ChunkTables kChunks = [] {
    ChunkTables c;
    for (size_t chunk = 0; chunk < 4; ++chunk) {
        for (unsigned bits = 0; bits < 128; ++bits) {
            int total = 0, lowest = 99;
            for (int i = 0; i < 7; ++i) {
                if (!(bits & (1u << i))) continue;
                const int id = static_cast<int>(chunk) * 7 + i;
                total += PipSum(id);
                if (PipSum(id) < lowest) lowest = PipSum(id);
            }
            c.pipTotal[chunk][bits] = static_cast<int16_t>(total);
            c.lowestSum[chunk][bits] = static_cast<int8_t>(lowest);
        }
    }
    return c;
}();

// The best opening rank among the tiles of each 7-bit chunk; -1 for none.
constexpr std::array<std::array<int8_t, 128>, 4> kBestRank = [] {
    std::array<std::array<int8_t, 128>, 4> best{};
    for (size_t chunk = 0; chunk < 4; ++chunk) {
        for (unsigned bits = 0; bits < 128; ++bits) {
            int b = -1;
            for (int i = 0; i < 7; ++i)
                if ((bits & (1u << i)) && kOpeningRank[chunk * 7 + static_cast<size_t>(i)] > b)
                    b = kOpeningRank[chunk * 7 + static_cast<size_t>(i)];
            best[chunk][bits] = static_cast<int8_t>(b);
        }
    }
    return best;
}();

int BestRank(TileMask tiles) {
    int b = kBestRank[0][tiles & 0x7f];
    b = std::max<int>(b, kBestRank[1][(tiles >> 7) & 0x7f]);
    b = std::max<int>(b, kBestRank[2][(tiles >> 14) & 0x7f]);
    return std::max<int>(b, kBestRank[3][(tiles >> 21) & 0x7f]);
}

// The lowest pip sum among a set of tiles; 99 for none.
int LowestSum(TileMask tiles) {
    int lowest = kChunks.lowestSum[0][tiles & 0x7f];
    lowest = std::min<int>(lowest, kChunks.lowestSum[1][(tiles >> 7) & 0x7f]);
    lowest = std::min<int>(lowest, kChunks.lowestSum[2][(tiles >> 14) & 0x7f]);
    return std::min<int>(lowest, kChunks.lowestSum[3][(tiles >> 21) & 0x7f]);
}

// The number of tiles in each 7-bit chunk, and the position of the n-th tile within one.
struct NthTables {
    std::array<int8_t, 128> count{};
    std::array<std::array<int8_t, 7>, 128> nth{};
};
constexpr NthTables kNth = [] {
    NthTables t;
    for (unsigned bits = 0; bits < 128; ++bits) {
        int n = 0;
        for (int i = 0; i < 7; ++i)
            if (bits & (1u << i)) t.nth[bits][static_cast<size_t>(n++)] = static_cast<int8_t>(i);
        t.count[bits] = static_cast<int8_t>(n);
    }
    return t;
}();

// The n-th set bit of a mask (n counted from 0; n below the mask's count). The chunk holding
// it is found by comparisons, not a loop: the draw is random, so a loop's exit is mispredicted.
int NthTile(TileMask tiles, int n) {
    const int s1 = kNth.count[tiles & 0x7f];
    const int s2 = s1 + kNth.count[(tiles >> 7) & 0x7f];
    const int s3 = s2 + kNth.count[(tiles >> 14) & 0x7f];
    const int chunk = (n >= s1) + (n >= s2) + (n >= s3);
    const std::array<int, 4> before{0, s1, s2, s3};
    const unsigned bits = (tiles >> (7 * chunk)) & 0x7f;
    return 7 * chunk + kNth.nth[bits][static_cast<size_t>(n - before[static_cast<size_t>(chunk)])];
}

// What an open tile adds to the All Fives count: its end value while it has exactly one link.
inline int LinkedEnd(const OpenTile& o) {
    return o.endValue * static_cast<int>(o.links == 1);
}

// The link rules of LayDomino over the open slots, for the slow path of an illegal lay: the
// touching pip as ChainTouchingValue picks it.
int TouchingPip(const OpenTile& g, int a, int b) {
    const int ga = kLow[static_cast<size_t>(g.id)], gb = kHigh[static_cast<size_t>(g.id)];
    if (a == b) return a;
    if (ga == gb) return ga;
    if (g.links == 1) return g.endValue;  // a non-double with one link takes only its free pip
    return (a == ga || b == ga) ? ga : gb;
}

// Lays tile `t` against the open tile in slot `k`, or opens the board when `k` is negative.
// An open tile offers exactly the pips in its `pips` (both of a first non-double, else its free
// pip), so on a legal lay the touching pip is the lowest pip the two share: ChainTouchingValue's
// choice, worked out without its chain of tests.
inline void LayAt(Position& pos, int t, int k) {
    const int a = kLow[static_cast<size_t>(t)];
    const unsigned tilePips = PipsOf(t);
    const bool isDouble = (tilePips & (tilePips - 1)) == 0;
    // Without branches: whether a double is the spinner is as random as the deal.
    const bool spinner =
        (static_cast<unsigned>(pos.spinnerRule) & static_cast<unsigned>(!pos.spinnerPosed) &
         static_cast<unsigned>(isDouble)) != 0;
    pos.spinnerPosed = pos.spinnerPosed || spinner;
    OpenTile laid;
    laid.id = static_cast<int8_t>(t);
    laid.cap = static_cast<int8_t>(2 + 2 * static_cast<int>(spinner));
    if (k < 0) {
        pos.firstTile = static_cast<int8_t>(t);
        laid.links = 0;
        laid.pips = static_cast<uint8_t>(tilePips);
        laid.endValue = static_cast<int8_t>(isDouble ? 2 * a : 0);
    } else {
        OpenTile& g = pos.open[static_cast<size_t>(k)];
        const unsigned shared = g.pips & tilePips;
        unsigned touch, free;
        if (shared) {
            touch = shared & (0u - shared);
            // A double keeps its one pip free; another tile the pip it does not touch with.
            free = tilePips & ~(touch & (static_cast<unsigned>(isDouble) - 1u));
        } else {
            const int b = kHigh[static_cast<size_t>(t)];
            const int v = TouchingPip(g, a, b);
            touch = 1u << v;
            free = 1u << (isDouble ? a : (v == a ? b : a));
        }
        laid.links = 1;
        laid.pips = static_cast<uint8_t>(free);
        // A double counts both its pips.
        laid.endValue = static_cast<int8_t>(std::countr_zero(free) << static_cast<int>(isDouble));
        // The target's share of the linked ends before and after: only one link counts.
        int ends = pos.linkedEnds - LinkedEnd(g);
        ++g.links;
        if (g.links >= g.cap) {
            RemoveOpen(pos, k);
        } else {
            if (g.pips & (g.pips - 1)) {
                // A first non-double keeps its other pip (a double offers its one pip throughout).
                g.pips = static_cast<uint8_t>(g.pips & ~touch);
                g.endValue = static_cast<int8_t>(std::countr_zero(static_cast<unsigned>(g.pips)));
            }
            ends += LinkedEnd(g);
        }
        pos.linkedEnds = static_cast<int8_t>(ends);
    }
    if (pos.openCount < static_cast<int>(pos.open.size())) {
        pos.open[static_cast<size_t>(pos.openCount++)] = laid;
        pos.linkedEnds = static_cast<int8_t>(pos.linkedEnds + LinkedEnd(laid));
    }
    unsigned pips = 0;
    for (int j = 0; j < pos.openCount; ++j) pips |= pos.open[static_cast<size_t>(j)].pips;
    pos.openPipSet = static_cast<uint8_t>(pips);
    pos.laid |= Bit(t);
    ++pos.laidCount;
}

// What an All Fives count scores: itself when a positive multiple of five, else nothing. Eight
// open slots of at most 12 each keep a count under 128.
constexpr std::array<int8_t, 128> kFivesPoints = [] {
    std::array<int8_t, 128> points{};
    for (int sum = 5; sum < 128; sum += 5)
        points[static_cast<size_t>(sum)] = static_cast<int8_t>(sum);
    return points;
}();

// Play's lay into slot `k` (negative: the opening lay).
inline int PlayAt(Position& pos, int seat, int t, int k) {
    pos.hands[static_cast<size_t>(seat)] &= ~Bit(t);
    pos.boneyard &= ~Bit(t);
    LayAt(pos, t, k);
    pos.passed &= static_cast<uint8_t>(~(1u << seat));
    if (pos.mode != GameType::AllFives) return 0;
    const int points = kFivesPoints[static_cast<size_t>(OpenSum(pos)) & 127];
    int16_t& score = pos.scores[static_cast<size_t>(SideOf(seat, pos.players))];
    score = static_cast<int16_t>(score + points);
    // Only a lay that scored can end the match; both tests are taken together, without a branch
    // on the count (whether a lay scores is as random as the deal).
    const unsigned reached = static_cast<unsigned>(pos.scores[0] >= pos.target) |
                             static_cast<unsigned>(pos.scores[1] >= pos.target);
    if ((static_cast<unsigned>(points != 0) & reached) && Cap(pos)) pos.status = Status::MatchEnded;
    return points;
}

}  // namespace

int PipTotal(TileMask tiles) {
    return kChunks.pipTotal[0][tiles & 0x7f] + kChunks.pipTotal[1][(tiles >> 7) & 0x7f] +
           kChunks.pipTotal[2][(tiles >> 14) & 0x7f] + kChunks.pipTotal[3][(tiles >> 21) & 0x7f];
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

void LegalMovesOf(const Position& pos, TileMask tiles, MoveList& out) {
    out.count = 0;
    TileMask fit = tiles & kTilesForPipSet[OpenPips(pos)];
    if (pos.laidCount == 0) {
        for (; fit; fit &= fit - 1)
            out.moves[static_cast<size_t>(out.count++)] = {
                static_cast<int8_t>(std::countr_zero(fit)), kStartOfBoard};
        return;
    }
    while (fit) {
        const int t = std::countr_zero(fit);
        fit &= fit - 1;
        const unsigned pips = PipsOf(t);
        for (int k = 0; k < pos.openCount; ++k) {
            const OpenTile& o = pos.open[static_cast<size_t>(k)];
            if ((o.pips & pips) && out.count < static_cast<int>(out.moves.size()))
                out.moves[static_cast<size_t>(out.count++)] = {static_cast<int8_t>(t), o.id};
        }
    }
}

namespace {

// The slot of the earliest-laid open tile that takes tile `t`; -1 for the opening lay, -2 when
// none takes it.
inline int FirstSlot(const Position& pos, int t) {
    if (pos.laidCount == 0) return -1;
    const unsigned pips = PipsOf(t);
    // Every open slot is tested and the first taker read off a mask: no early exit to mispredict.
    unsigned takers = 0;
    for (int k = 0; k < pos.openCount; ++k)
        takers |= static_cast<unsigned>((pos.open[static_cast<size_t>(k)].pips & pips) != 0) << k;
    return takers ? std::countr_zero(takers) : -2;
}

}  // namespace

Move FirstMove(const Position& pos, int seat) {
    const TileMask fit = pos.hands[static_cast<size_t>(seat)] & kTilesForPipSet[OpenPips(pos)];
    if (fit == 0) return {-1, -1};
    const int t = std::countr_zero(fit);
    const int k = FirstSlot(pos, t);
    if (k == -1) return {static_cast<int8_t>(t), kStartOfBoard};
    if (k < 0) return {-1, -1};
    return {static_cast<int8_t>(t), pos.open[static_cast<size_t>(k)].id};
}

void LegalMoves(const Position& pos, int seat, MoveList& out) {
    LegalMovesOf(pos, pos.hands[static_cast<size_t>(seat)], out);
}

int OpenSumAfter(const Position& pos, Move move) {
    Position next = pos;
    LayOnBoard(next, move);
    return OpenSum(next);
}

void LayOnBoard(Position& pos, Move move) {
    const bool opening = move.target == kStartOfBoard || pos.laidCount == 0;
    LayAt(pos, move.tile, opening ? -1 : OpenIndex(pos, move.target));
}

int Play(Position& pos, int seat, Move move) {
    const bool opening = move.target == kStartOfBoard || pos.laidCount == 0;
    return PlayAt(pos, seat, move.tile, opening ? -1 : OpenIndex(pos, move.target));
}

void Draw(Position& pos, int seat, int tile) {
    pos.boneyard &= ~Bit(tile);
    pos.hands[static_cast<size_t>(seat)] |= Bit(tile);
}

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
    pos.turn = static_cast<int8_t>(NextOf(pos.turn, pos.players));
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
        // Only a strictly better tile moves the choice: on equal tiles the earlier seat stays.
        const int rank = BestRank(pos.hands[static_cast<size_t>(s)]);
        if (rank > best) {
            best = rank;
            seat = s;
        }
    }
    return seat;
}

namespace {

// Every seat's first legal move (FirstMove's), laid straight into the slot FirstSlot finds: the
// first-move hands are the kernel's hottest loop, and going through the move's target id and
// back again (FirstMove, then Play) costs a fifth of their time.
struct FirstMoves {
    void Lay(Position& pos, int seat) const {
        const TileMask hand = pos.hands[static_cast<size_t>(seat)];
        const int t = std::countr_zero(hand & kTilesForPipSet[OpenPips(pos)]);
        PlayAt(pos, seat, t, FirstSlot(pos, t));
    }
};

}  // namespace

int PlayFirstMoves(Position& pos, Rng& random) {
    return PlayHand(pos, FirstMoves{}, random);
}

void Deal(Position& pos, int perSeat, Rng& random) {
    // The boneyard as a list, each pick replaced by the last: uniform, one draw per tile. Round
    // by round, seat by seat, until every seat has its tiles or the boneyard is empty.
    std::array<int8_t, kTileCount> ids = kEveryTile;
    int n = kTileCount;
    if (pos.boneyard != kAllTiles) {
        n = 0;
        for (TileMask rest = pos.boneyard; rest; rest &= rest - 1)
            ids[static_cast<size_t>(n++)] = static_cast<int8_t>(std::countr_zero(rest));
    }
    const int draws = std::min(perSeat * pos.players, n);
    for (int i = 0, s = 0; i < draws; ++i) {
        const int j = random.Range(n);
        Draw(pos, s, ids[static_cast<size_t>(j)]);
        ids[static_cast<size_t>(j)] = ids[static_cast<size_t>(--n)];
        s = NextOf(s, pos.players);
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
