/*
 * Runs a match as a state that changes by one action at a time: Step checks an action against
 * phase, turn and tiles, then refuses it with the state untouched or applies it and reports
 * events. Tiles are recorded twice, as masks and board data in s.pos and as ordered lists beside
 * it, and both must change together. A lay or a pass goes on to EndTurn, which passes the turn or
 * closes the hand, while a draw keeps the turn. ToText writes a state out; FromText parses it into
 * a HandSetup, and BuildState replays the laid tiles to derive the board again.
 */
#include "match/flow.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <limits>

#include "match/chain.h"
#include "match/deal.h"

namespace flow {
namespace {

using kernel::Bit;

// There is no range check: -1, the mark of an empty slot, would become a huge index, so callers
// rule it out first.
constexpr size_t U(int i) {
    return static_cast<size_t>(i);
}

// Removes the entry `value` from the first `size` entries of `list`, keeping the order of the
// rest; the freed slot becomes -1. False when it is not there.
bool EraseFrom(std::array<int8_t, kTileCount>& list, int8_t& size, int value) {
    // Only the first `size` slots are searched, and the later ones shift left over the gap: 4 7 9
    // with size 3, erasing 7, becomes 4 9 -1 with size 2.
    const auto first = list.begin();
    const auto last = first + size;
    const auto it = std::find(first, last, static_cast<int8_t>(value));
    if (it == last) return false;
    std::copy(it + 1, last, it);
    list[U(size - 1)] = -1;
    --size;
    return true;
}

void AddEvent(Events& events, Event e) {
    events.Add(e);
}

// Notes which pips were open when a seat drew or passed, that is, pips it could not match. The
// pips are a mask with bit p for pip p, so open 2 and 5 are stored as 4 + 32 = 36. Once
// kMaxObservations are held, further ones are dropped and the earliest stay.
void Observe(State& s, int seat, bool drew) {
    if (s.observationCount >= kMaxObservations) return;
    s.observations[U(s.observationCount++)] = {static_cast<int8_t>(seat), drew,
                                               static_cast<uint8_t>(kernel::OpenPips(s.pos))};
}

bool SeatCanLay(const State& s, int seat) {
    return kernel::CanPlay(s.pos, s.pos.hands[U(seat)]);
}

// A seat's turn begins: its pass of an earlier round no longer stands (its action sets the flag
// again or leaves it clear). So a set flag of the seat on turn always means that its pass is
// under way, which a saved match relies on.
void BeginTurn(State& s) {
    // With seat 2 on turn the mask is ~4, so passes of 0b0110 become 0b0010: the other seats'
    // passes stand, which the test for a blocked hand needs.
    s.pos.passed &= static_cast<uint8_t>(~(1u << s.pos.turn));
}

// After the seat on turn acted: the hand ends when it went out or every seat has passed,
// else the next seat's turn begins.
void EndTurn(State& s, Events& events) {
    kernel::AfterTurn(s.pos);
    if (s.pos.status == kernel::Status::Playing) {
        BeginTurn(s);
        return;
    }
    // Read before FinishHand, which gets the position for writing; the event's reason must tell
    // how the hand stopped, not what the status became afterwards.
    const kernel::Status how = s.pos.status;
    kernel::HandOutcome outcome;
    const bool matchEnded = kernel::FinishHand(s.pos, &outcome);
    // Kept beyond the hand: Deal opens a later Draw or Block hand with the seat after this one.
    s.lastEnder = s.pos.turn;
    Event e;
    e.kind = EventKind::HandEnded;
    e.seat = static_cast<int8_t>(outcome.winner);
    e.side = static_cast<int8_t>(outcome.side);
    e.reason = how == kernel::Status::Domino ? HandEnd::Domino : HandEnd::Blocked;
    e.points = static_cast<int16_t>(outcome.award);
    AddEvent(events, e);
    s.phase = matchEnded ? Phase::MatchEnded : Phase::HandEnded;
    // HandEnded is already in the list at this point, so a listener gets the hand's points before
    // the result of the match.
    if (matchEnded) {
        Event m;
        m.kind = EventKind::MatchEnded;
        m.side = static_cast<int8_t>(s.pos.scores[0] >= s.pos.target ? 0 : 1);
        AddEvent(events, m);
    }
}

// The pip at which `tile` touches the open tile `target` once laid against it: the lowest pip
// the two share (what the board records on both).
int TouchingPip(const kernel::Position& pos, int tile, int target) {
    // The result is -1 both when `target` is not an open tile and when the pips do not meet; Fits
    // relies on this to refuse either case. Example: tile 3-5 has mask 8 + 32 = 40, an open tile
    // offering 5 has 32, the shared mask is 32 and its lowest set bit gives pip 5.
    for (int k = 0; k < pos.openCount; ++k) {
        const kernel::OpenTile& o = pos.open[U(k)];
        if (o.id != target) continue;
        const unsigned shared = o.pips & kernel::PipsOf(tile);
        return shared ? std::countr_zero(shared) : -1;
    }
    return -1;
}

// Links `tile` into the board of `s` (its hand bits are the caller's): the kernel's board, the
// laying order, the link records and the spinner. Returns whether the lay posed the spinner.
bool LinkTile(State& s, int tile, int target) {
    // Has to run before the kernel places the tile: laidCount is still the new tile's index in
    // `laid`, and the target is still listed as open for TouchingPip. The result is true when no
    // spinner stood beforehand, so callers join it with spinnerPosed as read after the kernel's
    // step.
    const bool opening = s.pos.laidCount == 0;
    const int pip = opening ? -1 : TouchingPip(s.pos, tile, target);
    const bool posedBefore = s.pos.spinnerPosed;
    s.laid[U(s.pos.laidCount)] = static_cast<int8_t>(tile);
    s.laidOn[U(tile)] = static_cast<int8_t>(opening ? kStartOfBoard : target);
    s.touchPip[U(tile)] = static_cast<int8_t>(pip);
    return !posedBefore;
}

// Whether `tile` may be laid against `target` on the board of `pos`.
bool Fits(const kernel::Position& pos, int tile, int target) {
    if ((kernel::PipsOf(tile) & kernel::OpenPips(pos)) == 0) return false;
    // The first tile is accepted only with kStartOfBoard as its target. After that the target must
    // be an open tile sharing a pip, so the id of a covered tile is refused.
    if (pos.laidCount == 0) return target == kStartOfBoard;
    return TouchingPip(pos, tile, target) >= 0;
}

// The caller must have checked that the seat holds the tile and that it fits, as Step does.
// LinkTile reads the board as it was before the lay, so it precedes kernel::Play; the spinner flag
// and the open ends describe the board with the new tile, so they are read after it.
void Lay(State& s, int seat, int tile, int target, Events& events) {
    const bool couldPose = LinkTile(s, tile, target);
    const int pip = s.touchPip[U(tile)];
    EraseFrom(s.hands[U(seat)], s.handSizes[U(seat)], tile);
    const int points = kernel::Play(
        s.pos, seat, {static_cast<int8_t>(tile), static_cast<int8_t>(s.laidOn[U(tile)])});
    Event e;
    e.kind = EventKind::Laid;
    e.seat = static_cast<int8_t>(seat);
    e.tile = static_cast<int8_t>(tile);
    e.target = s.laidOn[U(tile)];
    e.pip = static_cast<int8_t>(pip);
    // Takes both halves, no spinner before the lay and one after it. A tile laid while a spinner
    // already stands gets false, and s.spinner keeps the earlier tile.
    e.spinner = couldPose && s.pos.spinnerPosed;
    if (e.spinner) s.spinner = static_cast<int8_t>(tile);
    AddEvent(events, e);
    if (points > 0) {
        Event sc;
        sc.kind = EventKind::Scored;
        sc.seat = static_cast<int8_t>(seat);
        sc.side = static_cast<int8_t>(SideOfSeat(seat, s.players));
        sc.points = static_cast<int16_t>(points);
        sc.endCount = static_cast<int8_t>(OpenEndTiles(s, sc.ends));
        AddEvent(events, sc);
    }
    if (s.pos.status == kernel::Status::MatchEnded) {
        // A count that reaches the target ends the match in the middle of the hand.
        s.phase = Phase::MatchEnded;
        Event m;
        m.kind = EventKind::MatchEnded;
        m.side = static_cast<int8_t>(s.pos.scores[0] >= s.pos.target ? 0 : 1);
        AddEvent(events, m);
        // Leaving here keeps AfterTurn and FinishHand away from a decided match: no HandEnded
        // event follows, and lastEnder keeps its former value.
        return;
    }
    EndTurn(s, events);
}

// Clears the hand of `s` (the match's scores stay): every tile back in the boneyard in id
// order, nothing laid, nothing seen.
void ClearHand(State& s) {
    // NewPosition replaces the whole position, so the scores are carried across it. The phase,
    // handNumber and lastEnder are left alone, because Deal still needs lastEnder to choose the
    // opener.
    const std::array<int16_t, 2> scores = s.pos.scores;
    s.pos = kernel::NewPosition(s.mode, s.players);
    s.pos.scores = scores;
    for (auto& hand : s.hands) hand.fill(-1);
    s.handSizes.fill(0);
    for (int id = 0; id < kTileCount; ++id) s.boneyard[U(id)] = static_cast<int8_t>(id);
    s.boneyardSize = kTileCount;
    s.laid.fill(-1);
    s.laidOn.fill(-1);
    s.touchPip.fill(-1);
    s.spinner = -1;
    s.observationCount = 0;
    s.observations.fill({});
}

void GiveTile(State& s, int seat, int tile) {
    // The lists change here and the position through kernel::Draw, so the two records stay in
    // step. The tile is appended, which makes hand order the order of drawing; that order later
    // decides which lay comes first in LaysOf.
    EraseFrom(s.boneyard, s.boneyardSize, tile);
    s.hands[U(seat)][U(s.handSizes[U(seat)]++)] = static_cast<int8_t>(tile);
    kernel::Draw(s.pos, seat, tile);
}

// Deals the next hand: the start tiles one at a time around the table from seat 0, each the
// tile at a uniformly chosen place of the undealt ones; then the rest is shuffled for the panel
// (Fisher-Yates from the back). The first hand and every All Fives hand open with the best
// tile; a later Draw or Block hand with the seat after the one that ended the last.
void Deal(State& s, base::Random& random, int opener, Events& events) {
    // Clearing comes first because the random draws index the boneyard list, which then stands in
    // id order. The deal takes its random numbers before the shuffle does, so swapping the two
    // would give other hands for the same seed.
    ClearHand(s);
    // The number stays at the int32_t maximum instead of overflowing; the hand is dealt all the
    // same.
    if (s.handNumber < std::numeric_limits<int32_t>::max()) ++s.handNumber;
    s.phase = Phase::Playing;
    const int perSeat = SetRules(static_cast<int>(s.mode), s.players).startDominoCount;
    // A copy is needed because GiveTile shortens s.boneyard while the deal is running; it also
    // turns the int8_t ids into the ints DistributeStartDominoes takes.
    const std::vector<int> yard(s.boneyard.begin(), s.boneyard.begin() + s.boneyardSize);
    DistributeStartDominoes(yard, perSeat, s.players, random,
                            [&s](int tile, int seat) { GiveTile(s, seat, tile); });
    // Only the list is reordered, as a mask has no order. A later random draw picks its position
    // in this shuffled list.
    ShuffleForPanel(std::span<int8_t>(s.boneyard.data(), U(s.boneyardSize)), random);
    Event e;
    e.kind = EventKind::HandStarted;
    // An opener named by the caller overrides the rule. The event carries a tile only when the
    // best tile chose the seat. A state with no recorded ender also falls back to the best tile,
    // because NextSeat needs a real seat.
    if (opener >= 0) {
        s.pos.turn = static_cast<int8_t>(opener);
    } else if (s.mode == GameType::AllFives || s.handNumber == 1 || s.lastEnder < 0) {
        const Opening choice = OpeningChoice(s);
        e.tile = static_cast<int8_t>(choice.tile);
        s.pos.turn = static_cast<int8_t>(choice.seat);
    } else {
        s.pos.turn = static_cast<int8_t>(NextSeat(s.lastEnder, s.players));
    }
    e.seat = s.pos.turn;
    BeginTurn(s);
    AddEvent(events, e);
}

// The phase is judged before the seat, so an action outside a running hand is told why no hand is
// running, even when it comes from the wrong seat.
Refusal CheckPlaying(const State& s, int seat) {
    switch (s.phase) {
        case Phase::BeforeHand:
            return Refusal::NoHand;
        case Phase::HandEnded:
            return Refusal::HandOver;
        case Phase::MatchEnded:
            return Refusal::MatchOver;
        case Phase::Playing:
            break;
    }
    // Equality with the turn also shows the seat to be a usable index, on which Step relies when
    // it reads that seat's hand right afterwards.
    return seat == s.pos.turn ? Refusal::None : Refusal::NotOnTurn;
}

}  // namespace

Opening OpeningChoice(const State& s) {
    // Compares whole hands, without the limit of start tiles that DecideWhichPlayerStarts has.
    // Only a strictly better tile replaces the choice, so on equal totals the lower seat wins: 5-4
    // at seat 0 stays against 6-3 at seat 1.
    Opening choice;
    for (int p = 0; p < s.players; ++p)
        for (int k = 0; k < s.handSizes[U(p)]; ++k) {
            const int tile = s.hands[U(p)][U(k)];
            if (choice.tile < 0 || BeatsForOpening(tile, choice.tile)) choice = {p, tile};
        }
    return choice;
}

std::string_view RefusalName(Refusal refusal) {
    switch (refusal) {
        case Refusal::None:
            return "none";
        case Refusal::NoHand:
            return "no hand has been dealt";
        case Refusal::HandOver:
            return "the hand has ended";
        case Refusal::MatchOver:
            return "the match has ended";
        case Refusal::HandInProgress:
            return "a hand is in progress";
        case Refusal::NotOnTurn:
            return "not this seat's turn";
        case Refusal::NotHeld:
            return "the seat does not hold that tile";
        case Refusal::DoesNotFit:
            return "the tile does not fit there";
        case Refusal::HasMove:
            return "the seat holds a tile that fits";
        case Refusal::NoBoneyard:
            return "this mode has no boneyard";
        case Refusal::BoneyardEmpty:
            return "the boneyard is empty";
        case Refusal::NotInBoneyard:
            return "that tile is not in the boneyard";
        case Refusal::MustDraw:
            return "the seat must draw first";
        case Refusal::NeedsRandom:
            return "no random source for the deal or the draw";
    }
    // Reached only by a value that is none of the enumerators above, such as one made by a cast.
    return "unknown";
}

State::State() {
    for (auto& hand : hands) hand.fill(-1);
    for (int id = 0; id < kTileCount; ++id) boneyard[U(id)] = static_cast<int8_t>(id);
    boneyardSize = kTileCount;
    laid.fill(-1);
    laidOn.fill(-1);
    touchPip.fill(-1);
    // This position is for the default mode and seat count. Whoever changes either must build it
    // again, as NewMatch does through ClearHand.
    pos = kernel::NewPosition(mode, players);
}

State NewMatch(const MatchConfig& config) {
    State s;
    s.mode = config.mode;
    // Any count other than 4 becomes 2 here without an error; BuildState refuses such counts
    // before it calls this.
    s.players = static_cast<int8_t>(config.players == 4 ? 4 : 2);
    s.levels = config.levels;
    // Seats that do not play get one fixed level. ToText leaves those seats out, so a state read
    // back from text agrees with the one written.
    for (int seat = s.players; seat < 4; ++seat) s.levels[U(seat)] = Level::Easy;
    ClearHand(s);
    return s;
}

State StartMatch(const MatchConfig& config, uint64_t seed, Events* events) {
    State s = NewMatch(config);
    // The generator lives only for this deal. Later draws that name no tile need a source handed
    // to Step.
    base::SeededRandom random(seed);
    StepResult r = Step(s, Action::StartHand(), &random);
    if (events) *events = r.events;
    return s;
}

StepResult Step(State& s, const Action& a, base::Random* random) {
    StepResult r;
    // Handled before CheckPlaying because its condition is the reverse: it needs that no hand is
    // running. The seat here names a forced opener, and a negative one leaves the choice to the
    // rule in Deal.
    if (a.kind == ActionKind::StartHand) {
        if (s.phase == Phase::Playing)
            r.refusal = Refusal::HandInProgress;
        else if (s.phase == Phase::MatchEnded)
            r.refusal = Refusal::MatchOver;
        else if (!random)
            r.refusal = Refusal::NeedsRandom;
        else if (a.seat >= s.players)
            r.refusal = Refusal::NotOnTurn;
        if (r.ok()) Deal(s, *random, a.seat, r.events);
        return r;
    }
    r.refusal = CheckPlaying(s, a.seat);
    if (!r.ok()) return r;
    const int seat = a.seat;
    const kernel::TileMask hand = s.pos.hands[U(seat)];
    switch (a.kind) {
        case ActionKind::Lay:
            // The range test stands first so that Bit is asked only about real tile ids; the
            // holding test then reads the mask in the position, not the ordered list.
            if (a.tile < 0 || a.tile >= kTileCount || (hand & Bit(a.tile)) == 0) {
                r.refusal = Refusal::NotHeld;
            } else if (!Fits(s.pos, a.tile, a.target)) {
                r.refusal = Refusal::DoesNotFit;
            } else {
                Lay(s, seat, a.tile, a.target, r.events);
            }
            return r;
        case ActionKind::Draw: {
            if (!s.pos.hasBoneyard) {
                r.refusal = Refusal::NoBoneyard;
            } else if (kernel::CanPlay(s.pos, hand)) {
                r.refusal = Refusal::HasMove;
            } else if (s.boneyardSize == 0) {
                r.refusal = Refusal::BoneyardEmpty;
            } else if (a.tile >= 0 &&
                       (a.tile >= kTileCount || (s.pos.boneyard & Bit(a.tile)) == 0)) {
                r.refusal = Refusal::NotInBoneyard;
            } else if (a.tile < 0 && !random) {
                r.refusal = Refusal::NeedsRandom;
            }
            if (!r.ok()) return r;
            // A named tile is taken as it is, and a negative one asks for a random pick. The pick
            // comes after the checks, so a refused draw uses up no random number.
            const int tile = a.tile >= 0 ? a.tile : s.boneyard[U(random->Range(s.boneyardSize))];
            // What the seat lacked is seen before the tile comes: it drew on these pips.
            Observe(s, seat, true);
            GiveTile(s, seat, tile);
            Event e;
            e.kind = EventKind::Drew;
            e.seat = static_cast<int8_t>(seat);
            e.tile = static_cast<int8_t>(tile);
            AddEvent(r.events, e);
            // EndTurn is not called: the same seat stays on turn and draws again until a tile fits
            // or the boneyard is empty, when Pass becomes legal.
            return r;
        }
        case ActionKind::Pass: {
            // A pass needs both that nothing fits and that nothing is left to draw. In a mode
            // without a boneyard the first condition is enough.
            if (kernel::CanPlay(s.pos, hand)) {
                r.refusal = Refusal::HasMove;
            } else if (s.pos.hasBoneyard && s.boneyardSize > 0) {
                r.refusal = Refusal::MustDraw;
            }
            if (!r.ok()) return r;
            // The open pips are noted before the turn can end, since EndTurn may close the hand.
            // kernel::Pass has to come before EndTurn too, so that this pass counts when AfterTurn
            // looks at whether every seat has passed.
            Observe(s, seat, false);
            kernel::Pass(s.pos, seat);
            Event e;
            e.kind = EventKind::Passed;
            e.seat = static_cast<int8_t>(seat);
            AddEvent(r.events, e);
            EndTurn(s, r.events);
            return r;
        }
        case ActionKind::StartHand:
            break;
    }
    return r;
}

void LaysOf(const State& s, int seat, ActionList& out) {
    // Lays come out in hand order and, for each tile, in the order of the open tiles. With hand
    // 2-5, 5-5 and open tiles A showing 2 and B showing 5, the list is 2-5 on A, 2-5 on B, 5-5 on
    // B. EasyMove takes the first entry, so this order decides its play.
    out.count = 0;
    const unsigned open = kernel::OpenPips(s.pos);
    for (int k = 0; k < s.handSizes[U(seat)]; ++k) {
        const int t = s.hands[U(seat)][U(k)];
        const unsigned pips = kernel::PipsOf(t);
        if ((pips & open) == 0) continue;
        if (s.pos.laidCount == 0) {
            out.list[U(out.count++)] = Action::Lay(seat, t, kStartOfBoard);
            continue;
        }
        for (int j = 0; j < s.pos.openCount; ++j) {
            const kernel::OpenTile& o = s.pos.open[U(j)];
            // The size test keeps the write inside the fixed array; once it is full, further lays
            // are left out.
            if ((o.pips & pips) && out.count < static_cast<int>(out.list.size()))
                out.list[U(out.count++)] = Action::Lay(seat, t, o.id);
        }
    }
}

bool MustDraw(const State& s) {
    return s.phase == Phase::Playing && s.pos.hasBoneyard && s.boneyardSize > 0 &&
           !SeatCanLay(s, s.pos.turn);
}

void LegalActions(const State& s, ActionList& out) {
    // During a hand the result is never empty: it holds the lays or, failing those, exactly one
    // Draw or Pass. An empty list therefore means that the match is over.
    out.count = 0;
    switch (s.phase) {
        case Phase::MatchEnded:
            return;
        case Phase::BeforeHand:
        case Phase::HandEnded:
            out.list[0] = Action::StartHand();
            out.count = 1;
            return;
        case Phase::Playing:
            break;
    }
    const int seat = s.pos.turn;
    LaysOf(s, seat, out);
    if (!out.empty()) return;
    out.list[0] = MustDraw(s) ? Action::Draw(seat) : Action::Pass(seat);
    out.count = 1;
}

ActionList LegalActions(const State& s) {
    ActionList out;
    LegalActions(s, out);
    return out;
}

kernel::Move EasyMove(const State& s) {
    ActionList lays;
    LaysOf(s, s.pos.turn, lays);
    // {-1, -1} tells the caller that no tile fits, so the seat has to draw or pass instead.
    if (lays.empty()) return {-1, -1};
    return {lays[0].tile, lays[0].target};
}

// Copies the position and then blanks what the seat may not see: the other hands and the boneyard
// become empty masks, leaving only their counts. Turn and status are overwritten, so the view
// always shows this seat on turn in a running hand, whatever the state itself says.
levels::SeatView ViewOf(const State& s, int seat) {
    levels::SeatView view;
    view.seat = seat;
    view.board = s.pos;
    for (int p = 0; p < 4; ++p) {
        view.handCounts[U(p)] = p < s.players ? s.handSizes[U(p)] : 0;
        if (p != seat) view.board.hands[U(p)] = 0;
    }
    view.board.boneyard = 0;
    view.board.turn = static_cast<int8_t>(seat);
    view.board.status = kernel::Status::Playing;
    view.boneyardCount = s.boneyardSize;
    view.observations.assign(s.observations.begin(), s.observations.begin() + s.observationCount);
    return view;
}

int OpenEndTiles(const State& s, std::array<int8_t, 8>& ends) {
    int n = 0;
    // A lone tile touches no other, so it is named directly, and once, though both its sides are
    // open. From the second tile on an end is an open tile with exactly one link; one that is
    // still open with two links is not counted.
    if (s.pos.laidCount == 1) {
        ends[0] = s.pos.firstTile;
        return 1;
    }
    for (int k = 0; k < s.pos.openCount; ++k)
        if (s.pos.open[U(k)].links == 1) ends[U(n++)] = s.pos.open[U(k)].id;
    return n;
}

// ---- Text form ----

namespace {

// The phase and, for an ended hand, how it ended: the kernel's status follows from it.
constexpr std::string_view PhaseName(const State& s) {
    switch (s.phase) {
        case Phase::BeforeHand:
            return "before";
        case Phase::Playing:
            return "playing";
        case Phase::HandEnded:
            // Both names are read back as HandEnded; the difference returns through
            // HandSetup::ended, from which BuildState sets the status.
            return s.pos.status == kernel::Status::Blocked ? "blocked" : "domino";
        case Phase::MatchEnded:
            return "over";
    }
    return "before";
}

void AppendList(std::string& out, const int8_t* ids, int n) {
    // Ids 3, 12 and 7 become "3.12.7", and no ids become "-", the mark the reader takes for an
    // empty list.
    for (int i = 0; i < n; ++i) {
        if (i) out += '.';
        out += std::to_string(ids[i]);
    }
    if (n == 0) out += '-';
}

}  // namespace

// Writes what cannot be worked out again. Open tiles, touching pips and the spinner are absent
// because replaying the laid list restores them. Hands and boneyard keep their list order, since
// it decides EasyMove's choice and which tile a random position draws.
std::string ToText(const State& s) {
    std::string out;
    out.reserve(400);
    out += "mode=";
    out += ModeName(s.mode);
    out += " players=" + std::to_string(s.players);
    out += " levels=";
    for (int p = 0; p < s.players; ++p) {
        if (p) out += ',';
        out += LevelName(s.levels[U(p)]);
    }
    out += " phase=";
    out += PhaseName(s);
    out += " hand=" + std::to_string(s.handNumber);
    out += " ender=" + std::to_string(s.lastEnder);
    out += " target=" + std::to_string(s.pos.target);
    out += " scores=" + std::to_string(s.pos.scores[0]) + ',' + std::to_string(s.pos.scores[1]);
    out += " turn=" + std::to_string(s.pos.turn);
    out += " passed=" + std::to_string(s.pos.passed);
    out += " hands=";
    for (int p = 0; p < s.players; ++p) {
        if (p) out += '/';
        AppendList(out, s.hands[U(p)].data(), s.handSizes[U(p)]);
    }
    out += " boneyard=";
    AppendList(out, s.boneyard.data(), s.boneyardSize);
    out += " laid=";
    for (int i = 0; i < s.pos.laidCount; ++i) {
        const int t = s.laid[U(i)];
        if (i) out += ',';
        out += std::to_string(t);
        // The opening tile has no target: "9,4@9,12@4" reads as 9 first, then 4 laid on 9, then 12
        // laid on 4.
        if (i) out += '@' + std::to_string(s.laidOn[U(t)]);
    }
    if (s.pos.laidCount == 0) out += '-';
    out += " seen=";
    for (int i = 0; i < s.observationCount; ++i) {
        const levels::Observation& o = s.observations[U(i)];
        if (i) out += '.';
        out += std::to_string(o.seat);
        // Seat 1 drawing while 2 and 5 were open is written "1d36"; a pass on the same pips is
        // "1p36".
        out += o.drew ? 'd' : 'p';
        out += std::to_string(o.pips);
    }
    if (s.observationCount == 0) out += '-';
    return out;
}

namespace {

struct Reader {
    std::string error;
    // Keeps the first message only, and returns false so that a check can fail in a single return
    // statement.
    bool Fail(std::string why) {
        if (error.empty()) error = std::move(why);
        return false;
    }
};

// Accepts the text only when all of it is a number within lo to hi. Empty text, "7x", "+7", a
// leading space and values too big for long long are refused, and `out` is then left unchanged.
bool ParseInt(std::string_view text, long long lo, long long hi, long long& out) {
    if (text.empty()) return false;
    long long v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}

// Empty parts are kept: "1..2" gives "1", "" and "2", and an empty text gives one empty part.
// FromText skips them between fields, while in lists ParseInt refuses them. The parts are views,
// so the text must outlive them.
std::vector<std::string_view> Split(std::string_view text, char sep) {
    std::vector<std::string_view> parts;
    size_t from = 0;
    while (true) {
        const size_t at = text.find(sep, from);
        parts.push_back(text.substr(from, at == std::string_view::npos ? at : at - from));
        if (at == std::string_view::npos) break;
        from = at + 1;
    }
    return parts;
}

}  // namespace

std::optional<State> BuildState(const HandSetup& in, std::string* error) {
    // All work is done on a local state, so a failure hands back nothing half built, only the
    // message of the first check that failed.
    Reader rd;
    auto fail = [&](std::string why) -> std::optional<State> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    const MatchConfig& config = in.config;
    if (config.players != 2 && config.players != 4) return fail("players must be 2 or 4");
    if (config.mode != GameType::Draw && config.mode != GameType::Block &&
        config.mode != GameType::AllFives)
        return fail("unknown mode");
    State s = NewMatch(config);
    s.phase = in.phase;
    // Number 0 and BeforeHand must come together; either one without the other is refused.
    if (in.handNumber < 0 || (in.handNumber == 0) != (in.phase == Phase::BeforeHand))
        return fail("bad hand number");
    s.handNumber = in.handNumber;
    if (in.lastEnder < -1 || in.lastEnder >= s.players)
        return fail("bad seat that ended the last hand");
    s.lastEnder = static_cast<int8_t>(in.lastEnder);
    for (int side = 0; side < 2; ++side)
        if (in.scores[U(side)] < 0 || in.scores[U(side)] > s.pos.target)
            return fail("scores must lie within 0 and the target");
    if (in.turn < 0 || in.turn >= s.players) return fail("the turn is not a seat");
    // For 2 seats the limit is 1 << 2 = 4, so 0 to 3 pass and a bit for seat 2 is refused.
    if (in.passed >= (1u << s.players)) return fail("the passes are not a set of seats");
    if (in.hands.size() != static_cast<size_t>(s.players))
        return fail("one hand per seat is needed");
    if (in.observations.size() > static_cast<size_t>(kMaxObservations))
        return fail("too many observations");

    // Every tile in exactly one place.
    kernel::TileMask seen = 0;
    // One mask spans hands, boneyard and laid tiles, so a tile repeated across two lists is caught
    // as well as one repeated within a list. It also bounds the fixed arrays filled below: no list
    // that passes can be longer than kTileCount.
    auto place = [&](int id, std::string_view where) {
        if (id < 0 || id >= kTileCount)
            return rd.Fail(std::string(where) + ": not a tile id: " + std::to_string(id));
        if (seen & Bit(id))
            return rd.Fail(std::string(where) + ": tile " + std::to_string(id) + " is twice");
        seen |= Bit(id);
        return true;
    };
    for (const auto& hand : in.hands)
        for (int id : hand)
            if (!place(id, "hands")) return fail(rd.error);
    for (int id : in.boneyard)
        if (!place(id, "boneyard")) return fail(rd.error);
    for (const auto& [tile, target] : in.laid)
        if (!place(tile, "laid")) return fail(rd.error);
    // With setAside, tiles may be missing from every place, but a tile listed twice has already
    // been refused.
    if (seen != kernel::kAllTiles && !in.setAside)
        return fail("not every tile is held, laid or in the boneyard");

    // The board, laid again in its order: each lay must be legal where it stands.
    for (size_t i = 0; i < in.laid.size(); ++i) {
        const int t = in.laid[i].first;
        // The target given with the first entry is not used; the opening tile goes against the
        // start of the board.
        const int target = i == 0 ? kStartOfBoard : in.laid[i].second;
        if (!Fits(s.pos, t, target))
            return fail("laid: tile " + std::to_string(t) + " does not fit " +
                        std::to_string(target));
        // Follows the order of Lay, linking first and then the kernel's step. LayOnBoard stands in
        // for Play because no seat is acting: hands and scores are filled in below from the setup.
        const bool couldPose = LinkTile(s, t, target);
        kernel::LayOnBoard(s.pos, {static_cast<int8_t>(t), s.laidOn[U(t)]});
        if (couldPose && s.pos.spinnerPosed) s.spinner = static_cast<int8_t>(t);
    }
    // NewMatch left every tile in the boneyard, so mask and list are emptied here and then filled
    // side by side with the hands.
    s.pos.boneyard = 0;
    for (int p = 0; p < s.players; ++p) {
        for (int id : in.hands[U(p)]) {
            s.hands[U(p)][U(s.handSizes[U(p)]++)] = static_cast<int8_t>(id);
            s.pos.hands[U(p)] |= Bit(id);
        }
    }
    s.boneyard.fill(-1);
    s.boneyardSize = 0;
    for (int id : in.boneyard) {
        s.boneyard[U(s.boneyardSize++)] = static_cast<int8_t>(id);
        s.pos.boneyard |= Bit(id);
    }
    s.pos.scores = {static_cast<int16_t>(in.scores[0]), static_cast<int16_t>(in.scores[1])};
    s.pos.turn = static_cast<int8_t>(in.turn);
    s.pos.passed = static_cast<uint8_t>(in.passed);
    switch (in.phase) {
        case Phase::BeforeHand:
        case Phase::Playing:
            s.pos.status = kernel::Status::Playing;
            break;
        case Phase::HandEnded:
            s.pos.status =
                in.ended == HandEnd::Blocked ? kernel::Status::Blocked : kernel::Status::Domino;
            break;
        case Phase::MatchEnded:
            s.pos.status = kernel::Status::MatchEnded;
            break;
    }
    for (const levels::Observation& o : in.observations) {
        // The pips are a mask of bits 0 to 6, so 127, with all seven set, is the largest that can
        // occur.
        if (o.seat < 0 || o.seat >= s.players || o.pips > 127)
            return fail("not an observation: seat " + std::to_string(o.seat) + ", pips " +
                        std::to_string(o.pips));
        s.observations[U(s.observationCount++)] = o;
    }
    if (error) error->clear();
    return s;
}

// Completes a turn whose action is recorded but whose end is not, as a loaded state may hold.
// Scores are tested before the empty hand, so a last tile whose count reached the target ends the
// match without FinishHand adding an award.
Events SettleHand(State& s) {
    Events events;
    if (s.phase != Phase::Playing) return events;
    if (s.pos.scores[0] >= s.pos.target || s.pos.scores[1] >= s.pos.target) {
        // A count reached the target: the match ended with it, in the middle of the hand.
        s.phase = Phase::MatchEnded;
        s.pos.status = kernel::Status::MatchEnded;
        Event m;
        m.kind = EventKind::MatchEnded;
        m.side = static_cast<int8_t>(s.pos.scores[0] >= s.pos.target ? 0 : 1);
        AddEvent(events, m);
        return events;
    }
    // Only the flag of the seat on turn counts; flags of other seats are passes already dealt
    // with. With turn 1 and passed 2, (2 >> 1) & 1 is 1 and the turn is ended. With turn 0 the
    // same flags change nothing, unless that seat's hand is empty.
    const unsigned passed = s.pos.passed;
    if (s.pos.hands[U(s.pos.turn)] == 0 || ((passed >> U(s.pos.turn)) & 1u) != 0)
        EndTurn(s, events);
    return events;
}

// Checks the form of each field and collects the values in a HandSetup; whether they make a
// possible match is left to BuildState. Nothing is built until all the fields have been read.
std::optional<State> FromText(std::string_view text, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<State> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    // The fields, each once, in any order.
    constexpr std::array<std::string_view, 14> kKeys{
        "mode",   "players", "levels", "phase", "hand",     "ender", "target",
        "scores", "turn",    "passed", "hands", "boneyard", "laid",  "seen"};
    std::array<std::string_view, kKeys.size()> values{};
    // Kept apart from the values because "laid=" is present with an empty value, and must count as
    // given when the field comes a second time.
    std::array<bool, kKeys.size()> present{};
    for (std::string_view field : Split(text, ' ')) {
        if (field.empty()) continue;
        const size_t eq = field.find('=');
        if (eq == std::string_view::npos)
            return fail("not a key=value field: " + std::string(field));
        const std::string_view key = field.substr(0, eq);
        size_t k = 0;
        while (k < kKeys.size() && kKeys[k] != key) ++k;
        if (k == kKeys.size()) return fail("unknown field: " + std::string(key));
        if (present[k]) return fail("field given twice: " + std::string(key));
        present[k] = true;
        values[k] = field.substr(eq + 1);
    }
    for (size_t k = 0; k < kKeys.size(); ++k)
        if (!present[k]) return fail("missing field: " + std::string(kKeys[k]));
    auto value = [&](std::string_view key) {
        // The search has no end test: it is called only with names from kKeys, and the loop above
        // has made sure each of them has a value.
        size_t k = 0;
        while (kKeys[k] != key) ++k;
        return values[k];
    };

    HandSetup in;
    const std::optional<GameType> mode = ParseModeName(value("mode"));
    if (!mode) return fail("unknown mode: " + std::string(value("mode")));
    in.config.mode = *mode;
    long long n = 0;
    if (!ParseInt(value("players"), 2, 4, n) || n == 3) return fail("players must be 2 or 4");
    in.config.players = static_cast<int>(n);
    const auto levelNames = Split(value("levels"), ',');
    if (levelNames.size() != static_cast<size_t>(in.config.players))
        return fail("one level per seat is needed");
    // The count was just matched with 2 or 4 players, which keeps p inside the array of levels.
    for (size_t p = 0; p < levelNames.size(); ++p) {
        const std::optional<Level> level = ParseLevel(levelNames[p]);
        if (!level) return fail("unknown level: " + std::string(levelNames[p]));
        in.config.levels[p] = *level;
    }
    const std::string_view phase = value("phase");
    if (phase == "before")
        in.phase = Phase::BeforeHand;
    else if (phase == "playing")
        in.phase = Phase::Playing;
    else if (phase == "domino" || phase == "blocked")
        in.phase = Phase::HandEnded;
    else if (phase == "over")
        in.phase = Phase::MatchEnded;
    else
        return fail("unknown phase: " + std::string(phase));
    if (phase == "blocked") in.ended = HandEnd::Blocked;

    if (!ParseInt(value("hand"), 0, std::numeric_limits<int32_t>::max(), n))
        return fail("bad hand number");
    in.handNumber = static_cast<int>(n);
    if (!ParseInt(value("ender"), -1, 3, n)) return fail("bad seat that ended the last hand");
    in.lastEnder = static_cast<int>(n);
    const int target = SetRules(static_cast<int>(in.config.mode), in.config.players).pointsTarget;
    // Lower and upper limit are the same number, so this field is a check and not a setting: the
    // text must repeat the target that belongs to its mode and seat count.
    if (!ParseInt(value("target"), target, target, n)) return fail("the target is not this mode's");
    const auto scores = Split(value("scores"), ',');
    long long you = 0, opp = 0;
    if (scores.size() != 2 || !ParseInt(scores[0], 0, target, you) ||
        !ParseInt(scores[1], 0, target, opp))
        return fail("scores must be two numbers within 0 and the target");
    in.scores = {static_cast<int>(you), static_cast<int>(opp)};
    if (!ParseInt(value("turn"), 0, 3, n)) return fail("the turn is not a seat");
    in.turn = static_cast<int>(n);
    // 15 is the mask of four seats; for two seats BuildState narrows it to 3.
    if (!ParseInt(value("passed"), 0, 15, n)) return fail("the passes are not a set of seats");
    in.passed = static_cast<unsigned>(n);

    // An empty list has to be written "-", because an empty text splits into one empty part, which
    // ParseInt refuses. Ids read before a failure stay in `out`, but the caller then gives up the
    // whole setup.
    auto tiles = [&](std::string_view list, std::vector<int>& out) {
        if (list == "-") return true;
        for (std::string_view part : Split(list, '.')) {
            if (!ParseInt(part, 0, kTileCount - 1, n)) return false;
            out.push_back(static_cast<int>(n));
        }
        return true;
    };
    for (std::string_view hand : Split(value("hands"), '/')) {
        in.hands.emplace_back();
        if (!tiles(hand, in.hands.back())) return fail("hands: not a list of tile ids");
    }
    if (!tiles(value("boneyard"), in.boneyard)) return fail("boneyard: not a list of tile ids");
    const std::string_view laidText = value("laid");
    if (laidText != "-") {
        const auto entries = Split(laidText, ',');
        for (size_t i = 0; i < entries.size(); ++i) {
            const std::string_view entry = entries[i];
            const size_t at = entry.find('@');
            long long tile = 0, on = kStartOfBoard;
            // Exactly the first entry must lack an '@': both sides are true for "9" at i = 0 and
            // both false for "4@9" at i = 1, and a mixture is refused. Without an '@', substr(0,
            // npos) takes the whole entry as the tile.
            if ((i == 0) != (at == std::string_view::npos) ||
                !ParseInt(entry.substr(0, at), 0, kTileCount - 1, tile) ||
                (at != std::string_view::npos &&
                 !ParseInt(entry.substr(at + 1), 0, kTileCount - 1, on)))
                return fail("not a laid entry: " + std::string(entry));
            in.laid.emplace_back(static_cast<int>(tile), static_cast<int>(on));
        }
    }
    const std::string_view seenText = value("seen");
    if (seenText != "-") {
        for (std::string_view part : Split(seenText, '.')) {
            // The letter parts the seat from the pips: in "1d36" it is found at 1, giving seat 1
            // and pips 36. The limit of 255 makes the cast to uint8_t exact; BuildState then
            // narrows the pips to 127 and the seat to those that play.
            const size_t kind = part.find_first_of("dp");
            long long seat = 0, pips = 0;
            if (kind == std::string_view::npos || !ParseInt(part.substr(0, kind), 0, 3, seat) ||
                !ParseInt(part.substr(kind + 1), 0, 255, pips))
                return fail("not an observation: " + std::string(part));
            in.observations.push_back(
                {static_cast<int8_t>(seat), part[kind] == 'd', static_cast<uint8_t>(pips)});
        }
    }
    return BuildState(in, error);
}

}  // namespace flow
