#pragma once
// The match flow: a whole match in progress as one plain value, and the one step that moves it.
// Everything that plays a match goes through Step: the table (which turns the events into
// glides, banners, pop-ups and sounds at its own pace), the simulator's check, the tests and the
// fuzz targets. The hand's fast form is the rules kernel's Position, held inside the state; the
// state adds what the kernel leaves out (the order of each hand and of the boneyard, the links
// of every laid tile, the observations, the match around the hand).
//
// Invariants of a State (FromText refuses a text that breaks one; Step keeps them):
//   - every tile id is in exactly one place: a hand, the boneyard or the board;
//   - `hands`, `boneyard` and `laid` list exactly the tiles of the kernel's masks, in their
//     order, and every slot past a list's size is -1;
//   - the board is what laying `laid` in order against `laidOn` gives (the kernel's open ends);
//   - the scores lie within 0 and the target;
//   - outside Phase::Playing the hand is kept as it ended (a finished hand can still be viewed).
// No heap, no engine: a State is trivially copyable and compares with ==.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/random.h"
#include "match/kernel.h"
#include "match/level.h"
#include "match/levels.h"
#include "match/records.h"

namespace flow {

// More than any hand can hold: a draw adds one observation and a pass one, and between two lays
// each seat but one can pass at most once (28 draws + 29 x 3 passes < 128).
inline constexpr int kMaxObservations = 128;

enum class Phase : uint8_t {
    BeforeHand,  // a new match: no hand dealt yet
    Playing,     // a hand is in progress
    HandEnded,   // the last hand is decided, the match goes on with StartHand
    MatchEnded,  // a side reached the target
};

// How a hand ended.
enum class HandEnd : uint8_t { Domino, Blocked };

// What a new match is played as.
struct MatchConfig {
    GameType mode = GameType::Draw;
    int players = 2;
    std::array<Level, 4> levels{};  // the level of each seat (seat 0 is the player's)
};

struct State {
    // The match.
    GameType mode = GameType::Draw;
    int8_t players = 2;
    std::array<Level, 4> levels{};
    Phase phase = Phase::BeforeHand;
    int32_t handNumber = 0;  // the hand in progress or last ended, from 1; 0 before the first
    int8_t lastEnder = -1;   // the seat on turn when the last hand ended (-1: none yet)
    // The hand, in the kernel's form: hands and boneyard as masks, the open ends, the passes,
    // the turn, the scores and the target.
    kernel::Position pos;
    // Each hand in the order its tiles came (the deal, then draws; a laid tile leaves its place).
    std::array<std::array<int8_t, kTileCount>, 4> hands{};
    std::array<int8_t, 4> handSizes{};
    // The boneyard in the order its tiles lie on the panel.
    std::array<int8_t, kTileCount> boneyard{};
    int8_t boneyardSize = 0;
    // The laid tiles in laying order (pos.laidCount of them); by tile id, the laid tile each was
    // attached to and the pip at which they touch (-1 for the first tile and for tiles not laid).
    std::array<int8_t, kTileCount> laid{};
    std::array<int8_t, kTileCount> laidOn{};
    std::array<int8_t, kTileCount> touchPip{};
    int8_t spinner = -1;  // the double posed as the spinner, -1 while none is
    // Every draw and pass of this hand, with the pips the board took then.
    int16_t observationCount = 0;
    std::array<levels::Observation, kMaxObservations> observations{};

    State();
    int HandSize(int seat) const { return handSizes[static_cast<size_t>(seat)]; }
    int Turn() const { return pos.turn; }
    int Score(int side) const { return pos.scores[static_cast<size_t>(side)]; }
    int Target() const { return pos.target; }
    int LaidCount() const { return pos.laidCount; }
    friend bool operator==(const State&, const State&) = default;
};
static_assert(std::is_trivially_copyable_v<State>);

enum class ActionKind : uint8_t { Lay, Draw, Pass, StartHand };

// An action of the seat on turn. A draw names the boneyard tile taken (the player taps one), or
// -1 for a uniformly chosen one from the step's random source (a computer seat's draw).
// StartHand's `seat` is the opener when the caller names one (a saved match of an ended hand
// resumes with its stored seat, without the opening choice), else -1: the rules choose.
struct Action {
    ActionKind kind = ActionKind::Pass;
    int8_t seat = 0;
    int8_t tile = -1;
    int8_t target = -1;  // a lay's laid tile to attach to; kStartOfBoard on an empty board

    static constexpr Action Lay(int seat, int tile, int target) {
        return {ActionKind::Lay, static_cast<int8_t>(seat), static_cast<int8_t>(tile),
                static_cast<int8_t>(target)};
    }
    static constexpr Action Draw(int seat, int tile = -1) {
        return {ActionKind::Draw, static_cast<int8_t>(seat), static_cast<int8_t>(tile), -1};
    }
    static constexpr Action Pass(int seat) {
        return {ActionKind::Pass, static_cast<int8_t>(seat), -1, -1};
    }
    static constexpr Action StartHand(int opener = -1) {
        return {ActionKind::StartHand, static_cast<int8_t>(opener), -1, -1};
    }
    friend constexpr bool operator==(Action, Action) = default;
};

enum class EventKind : uint8_t { HandStarted, Laid, Drew, Passed, Scored, HandEnded, MatchEnded };

// What a step caused. The fields a kind does not use keep their defaults.
struct Event {
    EventKind kind = EventKind::Laid;
    int8_t seat = -1;      // who acted; HandStarted: the opener; HandEnded: the winner
    int8_t tile = -1;      // Laid, Drew: the tile; HandStarted: the tile that won the opening
                           // choice (-1 when the opener follows the seat that ended the last hand)
    int8_t target = -1;    // Laid: the tile it was attached to (kStartOfBoard for the first)
    int8_t pip = -1;       // Laid: the pip at which they touch (-1 for the first tile)
    bool spinner = false;  // Laid: this lay posed the spinner
    int8_t side = 0;       // Scored, HandEnded: the side credited; MatchEnded: the winning side
    HandEnd reason = HandEnd::Domino;  // HandEnded
    int16_t points = 0;                // Scored: the count; HandEnded: the award
    int8_t endCount = 0;               // Scored: the open ends counted, in laying order
    std::array<int8_t, 8> ends{};
    friend constexpr bool operator==(const Event&, const Event&) = default;
};

// Why a step refused an action (nothing was changed).
enum class Refusal : uint8_t {
    None,
    NoHand,          // no hand is in progress (before the first deal)
    HandOver,        // the hand has ended: only StartHand goes on
    MatchOver,       // the match has ended
    HandInProgress,  // StartHand while a hand is played
    NotOnTurn,       // the seat is not the one on turn
    NotHeld,         // the seat does not hold the tile
    DoesNotFit,      // the tile does not fit the target (or the board)
    HasMove,         // a draw or a pass while the seat holds a tile that fits
    NoBoneyard,      // a draw in a mode without a boneyard
    BoneyardEmpty,   // a draw from an empty boneyard
    NotInBoneyard,   // the named tile is not in the boneyard
    MustDraw,        // a pass while the boneyard still holds tiles
    NeedsRandom,     // the action draws at random and the step was given no random source
};

std::string_view RefusalName(Refusal refusal);

// The events of one step: at most a lay, its count, the hand's end and the match's end.
struct Events {
    std::array<Event, 4> list{};
    int count = 0;
    const Event* begin() const { return list.data(); }
    const Event* end() const { return list.data() + count; }
    bool empty() const { return count == 0; }
    size_t size() const { return static_cast<size_t>(count); }
    const Event& operator[](size_t i) const { return list[i]; }
    void Add(const Event& e) { list[static_cast<size_t>(count++)] = e; }
};

struct StepResult {
    Refusal refusal = Refusal::None;
    Events events;
    bool ok() const { return refusal == Refusal::None; }
};

// A match before its first hand: scores 0 and the mode's target, nothing dealt.
State NewMatch(const MatchConfig& config);

// Applies `action`, or refuses it and leaves `state` unchanged. `random` is needed by StartHand
// (the deal and the boneyard's shuffle) and by a draw of tile -1; it is read exactly as the
// table has always read it, so a seed gives the same deals and draws.
StepResult Step(State& state, const Action& action, base::Random* random = nullptr);

// A new match with its first hand dealt from `seed`.
State StartMatch(const MatchConfig& config, uint64_t seed, Events* events = nullptr);

// The legal actions of the seat on turn: its lays in hand order, each tile's targets in laying
// order (the first is Easy's move); else a draw (tile -1) when it may draw; else a pass. Outside
// a hand, StartHand unless the match has ended.
struct ActionList {
    std::array<Action, kTileCount * 5 + 1> list{};
    int count = 0;
    const Action* begin() const { return list.data(); }
    const Action* end() const { return list.data() + count; }
    bool empty() const { return count == 0; }
    size_t size() const { return static_cast<size_t>(count); }
    const Action& operator[](size_t i) const { return list[i]; }
};
void LegalActions(const State& state, ActionList& out);
ActionList LegalActions(const State& state);

// The lays of `seat` (whoever is on turn), as LegalActions lists them.
void LaysOf(const State& state, int seat, ActionList& out);

// Whether the seat on turn must draw (no tile fits, and its mode's boneyard holds tiles).
bool MustDraw(const State& state);

// The seat that opens a hand by its best tile (the highest double, else the highest pip total;
// on a tie the tile met first, in seat and hand order) and that tile; {0, -1} with no tiles.
struct Opening {
    int seat = 0;
    int tile = -1;
};
Opening OpeningChoice(const State& state);

// The level the seat on turn plays with, and the move Easy makes: the first lay in hand order at
// its earliest-laid target ({-1, -1} without one).
kernel::Move EasyMove(const State& state);

// What a player at `seat` may see: its own hand, the board, the passes, the scores, the sizes of
// the other hands and of the boneyard, and every draw and pass. The levels choose from it.
levels::SeatView ViewOf(const State& state, int seat);

// The open ends of the board, in laying order: the All Fives count's tiles.
int OpenEndTiles(const State& state, std::array<int8_t, 8>& ends);

// A hand in progress (or the match around a hand not yet dealt) as the table's records and a
// saved match hold it: the lists in their order, the laid tiles as (tile, target) in laying
// order (the first's target is ignored). BuildState checks every invariant of a State.
struct HandSetup {
    MatchConfig config;
    Phase phase = Phase::Playing;
    HandEnd ended = HandEnd::Domino;  // how an ended hand ended
    int handNumber = 1;
    int lastEnder = -1;
    std::array<int, 2> scores{};
    std::vector<std::vector<int>> hands;  // one list per seat
    std::vector<int> boneyard;
    std::vector<std::pair<int, int>> laid;
    int turn = 0;
    unsigned passed = 0;  // bit s: seat s passed
    std::vector<levels::Observation> observations;
    // Tiles named nowhere are out of play (a position staged by hand in a test of the table);
    // otherwise every tile must be held, laid or in the boneyard.
    bool setAside = false;
};
std::optional<State> BuildState(const HandSetup& setup, std::string* error = nullptr);

// A hand rebuilt between a step and its presentation (a saved match written while a count or a
// pass's pause was shown) is one step further: a side stands at the target (the count ended
// the match), the seat on turn holds no tile (the hand is over), or its pass is under way (its
// flag is set: the turn goes on, or the hand ends when every seat has passed). Finishes that
// step and returns its events; none otherwise.
Events SettleHand(State& state);

// The text form of a state: one line, "key=value" fields, that FromText reads back into an equal
// state. For tests, logs and messages between processes.
std::string ToText(const State& state);

// A state from its text form, every invariant checked; nothing and the reason (in `error`) for
// a text that is not one.
std::optional<State> FromText(std::string_view text, std::string* error = nullptr);

}  // namespace flow
