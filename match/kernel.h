#pragma once
// The fast rules kernel: the whole state of a hand in a few dozen bytes, for searches that play
// thousands of hands per move. Hands and the boneyard are 28-bit masks (bit i: tile id i); the
// board keeps only its laid tiles that still take a tile, in laying order. It follows the same
// rules as the table's functions (chain.h, allfives.h, tally.h): the same legal moves (targets
// are laid tile ids, in laying order), the same All Fives counts, hand ends and awards, for two
// and four players and every mode. No heap, no engine, no global state.

#include <array>
#include <bit>
#include <cstdint>

#include "base/random.h"
#include "match/records.h"

namespace kernel {

using TileMask = uint32_t;

inline constexpr TileMask kAllTiles = (1u << kTileCount) - 1;

constexpr TileMask Bit(int tile) {
    return 1u << static_cast<unsigned>(tile);
}

// The number of tiles in a mask. Without a popcount instruction in the target, std::popcount
// is a library call; the search counts often enough for the inline form to matter.
constexpr int Count(TileMask tiles) {
#if defined(__POPCNT__) || defined(__wasm__)
    return std::popcount(tiles);
#else
    tiles = tiles - ((tiles >> 1) & 0x55555555u);
    tiles = (tiles & 0x33333333u) + ((tiles >> 2) & 0x33333333u);
    return static_cast<int>((((tiles + (tiles >> 4)) & 0x0F0F0F0Fu) * 0x01010101u) >> 24);
#endif
}

// The kernel's own random source for play-outs: splitmix64 with a multiply-shift bound, no
// virtual call and no division (a play-out draws dozens of times). The bound's bias, under
// m / 2^32, does not matter to a search. Seeded, so play-outs are reproducible.
class Rng {
  public:
    explicit Rng(uint64_t seed = 1) : state_(seed) {}
    uint64_t Next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // A number in [0, m), m >= 1.
    int Range(int m) { return static_cast<int>(((Next() >> 32) * static_cast<uint64_t>(m)) >> 32); }

  private:
    uint64_t state_;
};

// The tiles that carry pip p, one mask per pip.
inline constexpr std::array<TileMask, 7> kTilesWithPip = [] {
    std::array<TileMask, 7> masks{};
    for (int id = 0; id < kTileCount; ++id) {
        masks[static_cast<size_t>(kTilePips[static_cast<size_t>(id)][0])] |= Bit(id);
        masks[static_cast<size_t>(kTilePips[static_cast<size_t>(id)][1])] |= Bit(id);
    }
    return masks;
}();

// The tiles that carry any pip of a pip set (bit p: pip p).
constexpr TileMask TilesWithPips(unsigned pips) {
    TileMask tiles = 0;
    for (int p = 0; p < 7; ++p)
        if (pips & (1u << p)) tiles |= kTilesWithPip[static_cast<size_t>(p)];
    return tiles;
}

// The pip set of each tile (bit p: pip p).
inline constexpr std::array<uint8_t, kTileCount> kTilePipSets = [] {
    std::array<uint8_t, kTileCount> sets{};
    for (size_t id = 0; id < sets.size(); ++id)
        sets[id] = static_cast<uint8_t>((1u << kTilePips[id][0]) | (1u << kTilePips[id][1]));
    return sets;
}();

constexpr unsigned PipsOf(int tile) {
    return kTilePipSets[static_cast<size_t>(tile)];
}

constexpr int PipSum(int tile) {
    const auto& v = kTilePips[static_cast<size_t>(tile)];
    return v[0] + v[1];
}

// The tiles that carry any pip of each of the 128 pip sets.
inline constexpr std::array<TileMask, 128> kTilesForPipSet = [] {
    std::array<TileMask, 128> table{};
    for (unsigned set = 0; set < 128; ++set) table[set] = TilesWithPips(set);
    return table;
}();

// The pip total of a set of tiles.
int PipTotal(TileMask tiles);

// A laid tile that still takes a tile. `pips` is what it takes (bit per pip), `links` how many
// tiles touch it, `cap` how many may (2, or 4 for the spinner), `endValue` what it counts in
// All Fives while it has exactly one link (a double both pips, else its free pip).
struct OpenTile {
    int8_t id = 0;
    int8_t links = 0;
    int8_t cap = 2;
    int8_t endValue = 0;
    uint8_t pips = 0;
    friend constexpr bool operator==(const OpenTile&, const OpenTile&) = default;
};

// One move: a tile and the laid tile it attaches to (kStartOfBoard on an empty board).
struct Move {
    int8_t tile = -1;
    int8_t target = -1;
    friend constexpr bool operator==(Move, Move) = default;
};

// The legal moves of a seat: by tile id, each tile's targets in laying order. At most five laid
// tiles take a tile (four ends and the spinner), so 28 x 5 bounds the list.
struct MoveList {
    std::array<Move, kTileCount * 5> moves;
    int count = 0;
    const Move* begin() const { return moves.data(); }
    const Move* end() const { return moves.data() + count; }
    bool empty() const { return count == 0; }
};

enum class Status : uint8_t { Playing, Domino, Blocked, MatchEnded };

// The state of a hand and the scores of its match.
struct Position {
    std::array<TileMask, 4> hands{};
    TileMask boneyard = 0;
    TileMask laid = 0;
    std::array<OpenTile, 8> open{};
    int8_t openCount = 0;
    int8_t laidCount = 0;
    int8_t firstTile = -1;  // the tile that opened the board
    // Kept by every lay, for the questions asked at every turn of a play-out: the pips the open
    // tiles take (all pips on an empty board), and the sum of the ends of the open tiles with
    // exactly one link (the All Fives count once a second tile is down).
    uint8_t openPipSet = 0x7f;
    int8_t linkedEnds = 0;
    int8_t players = 2;
    int8_t turn = 0;
    uint8_t passed = 0;  // bit s: seat s passed at its last turn
    GameType mode = GameType::Draw;
    bool hasBoneyard = true;
    bool spinnerRule = false;
    bool spinnerPosed = false;
    Status status = Status::Playing;
    int16_t target = 100;
    std::array<int16_t, 2> scores{};  // [0] the local side, [1] the opposing side

    int HandCount(int seat) const { return Count(hands[static_cast<size_t>(seat)]); }
    friend bool operator==(const Position&, const Position&) = default;
};

// An empty board for a mode and player count (rules as SetRules gives them), no tiles dealt, all
// in the boneyard.
Position NewPosition(GameType mode, int players);

// The pips the board takes now (bit per pip); all pips on an empty board.
inline unsigned OpenPips(const Position& pos) {
    return pos.openPipSet;
}

// The legal moves of `seat`'s hand.
void LegalMoves(const Position& pos, int seat, MoveList& out);
// The legal moves of any set of tiles (a hand not yet known, or a sample).
void LegalMovesOf(const Position& pos, TileMask tiles, MoveList& out);

// The first legal move of `seat`: its lowest tile id that fits, at the earliest-laid target;
// {-1, -1} when it has none.
Move FirstMove(const Position& pos, int seat);

// Whether `tiles` hold a tile that fits the board.
inline bool CanPlay(const Position& pos, TileMask tiles) {
    return (tiles & kTilesForPipSet[OpenPips(pos)]) != 0;
}

// The All Fives count of the board: the sum of its open ends.
inline int OpenSum(const Position& pos) {
    return pos.laidCount == 1 ? PipSum(pos.firstTile) : pos.linkedEnds;
}
// The count the board would show after `move` (the position is not changed).
int OpenSumAfter(const Position& pos, Move move);

// Links a tile into the board, as LayDomino does. The tile must be a legal move; whoever held it
// loses it (the seat's hand bit is cleared by Play, not here).
void LayOnBoard(Position& pos, Move move);

// One seat's lay: takes the tile from `seat`'s hand, links it, clears its pass and credits an
// All Fives count. Returns the points scored (0 outside All Fives); sets MatchEnded when a side
// reaches the target.
int Play(Position& pos, int seat, Move move);

// Draws `tile` from the boneyard into `seat`'s hand.
void Draw(Position& pos, int seat, int tile);
// Draws a uniformly chosen boneyard tile (the boneyard must not be empty); returns it.
int DrawRandom(Position& pos, int seat, Rng& random);

// The seat passes.
void Pass(Position& pos, int seat);

// After the seat on turn acted: ends the hand when it went out (Domino) or every seat has
// passed (Blocked), else hands the turn on.
void AfterTurn(Position& pos);

// How a hand ended, as DecideHand decides it.
struct HandOutcome {
    int winner = 0;
    int side = 0;
    int award = 0;
    bool domino = false;
};
HandOutcome DecideHand(const Position& pos);

// Decides the hand and credits its award (scores capped at the target). Returns true when the
// match has ended.
bool FinishHand(Position& pos, HandOutcome* outcome = nullptr);

// The seat that opens a hand dealt into `pos` (every tile of each hand counts: the kernel deals
// exactly the start tiles), by DecideWhichPlayerStarts's rule.
int OpeningSeat(const Position& pos);

// The turn cycle of every fast path that plays hands out (the first-move hands, Medium's
// play-outs, Hard's search), written once here so that each of them inlines it. A chooser gives
// the move of a seat that holds a tile that fits: `choose(pos, seat)` returns one of that seat's
// legal moves, which the cycle lays with Play; or, for the kernel's own first-move hands,
// `choose.Lay(pos, seat)` lays it itself. A chooser that follows what the seats show (Medium's
// play-outs) may also have `choose.Drew(pos, seat)`, called after each draw, and
// `choose.Passed(pos, seat)`, called just before each pass. A chooser pays nothing for the calls
// it does not have (a lambda has none).

// One turn of the seat on turn, whose hand must be in play: it draws at random while no tile of
// its hand fits and its mode's boneyard holds tiles, passes when still none fits, else lays the
// chooser's move; then the hand ends (Domino, Blocked) or the turn goes on (AfterTurn). Returns
// whether the seat laid.
template <class Choose>
bool PlayTurn(Position& pos, Choose&& choose, Rng& random) {
    const int seat = pos.turn;
    const Position& board = pos;
    TileMask& hand = pos.hands[static_cast<size_t>(seat)];
    // The board stands still while a seat draws: the tiles that fit it are looked up once.
    const TileMask fits = kTilesForPipSet[OpenPips(pos)];
    if ((hand & fits) == 0 && pos.hasBoneyard) {
        while ((hand & fits) == 0 && pos.boneyard) {
            DrawRandom(pos, seat, random);
            if constexpr (requires { choose.Drew(board, seat); }) choose.Drew(board, seat);
        }
    }
    const bool lays = (hand & fits) != 0;
    if (lays) {
        if constexpr (requires { choose.Lay(pos, seat); }) {
            choose.Lay(pos, seat);
        } else {
            Play(pos, seat, choose(board, seat));
        }
    } else {
        if constexpr (requires { choose.Passed(board, seat); }) choose.Passed(board, seat);
        Pass(pos, seat);
    }
    AfterTurn(pos);
    return lays;
}

// Plays the hand of `pos` to its end, turn by turn (PlayTurn), and credits the award unless a
// count ended the match first. Returns the number of lays.
template <class Choose>
int PlayHand(Position& pos, Choose&& choose, Rng& random) {
    int lays = 0;
    while (pos.status == Status::Playing) lays += static_cast<int>(PlayTurn(pos, choose, random));
    if (pos.status != Status::MatchEnded) FinishHand(pos);
    return lays;
}

// Plays the hand of `pos` to its end with every seat taking its first legal move (FirstMove),
// drawing at random while it has none, and credits the award. Returns the number of lays.
int PlayFirstMoves(Position& pos, Rng& random);

// Deals `perSeat` tiles to each seat uniformly at random from the boneyard.
void Deal(Position& pos, int perSeat, Rng& random);

// A hand's state from the table's records: the board replayed from its laying order, the hands
// and the boneyard as given.
Position FromTable(const Board& board, const std::vector<PlayerManager>& players,
                   const std::vector<int>& boneyard, GameType mode, int turn, int yourPoints,
                   int opponentPoints);

// Adds the board of the table (its laid tiles in laying order) to `pos`, whose board must be
// empty.
void ReplayBoard(Position& pos, const Board& board);

}  // namespace kernel
