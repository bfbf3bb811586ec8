// The match flow, the rules kernel inside it and the levels on hands chosen by the input. The
// first bytes pick the mode, the player count, the deal's seed and the scores carried in; the
// hand is then played through the flow's one step, every further byte picking the lay (tile and
// target) or the drawn tile of one step, while the table's records follow its events through the
// table's rule functions. At every state both must agree (deal, tiles in the same order, legal
// moves, All Fives count, scores, hand end, award), the flow's view of the seat must be the
// table's, and Medium and Hard (a small budget) must choose a legal move of that view with the
// sampled hidden tiles keeping the view's counts.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/random.h"
#include "fuzz_check.h"
#include "match/allfives.h"
#include "match/chain.h"
#include "match/deal.h"
#include "match/flow.h"
#include "match/kernel.h"
#include "match/levels.h"
#include "match/tally.h"

namespace {

// The input as a stream of choices; 0 once it runs out.
struct Choices {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    // Gives a value from 0 to m - 1, so byte 200 with m = 3 gives 2. A forced choice (m of 1 or
    // less) uses up no byte, which leaves the input for turns that have a real choice.
    int Next(int m) {
        if (m <= 1) return 0;
        const int b = at < size ? data[at++] : 0;
        return b % m;
    }
};

// A move counts as legal only when its tile has an entry and its target is in that entry's list; a
// tile without an entry gives null, hence the test before the search.
bool Legal(const MoveMap& moves, kernel::Move m) {
    const std::vector<int>* targets = moves.find(m.tile);
    return targets && std::find(targets->begin(), targets->end(), m.target) != targets->end();
}

// Works the open pips out from the table's board by replaying it into a fresh position, so an
// observation does not depend on the running `pos`.
unsigned BoardPips(const Board& board, GameType mode, int seats) {
    kernel::Position pos = kernel::NewPosition(mode, seats);
    pos.spinnerRule = board.gameHasSpinner;
    kernel::ReplayBoard(pos, board);
    return kernel::OpenPips(pos);
}

// The table's records of the hand, moved only by the table's own functions as the flow's events
// tell what happened, and what each seat was seen to lack.
struct Table {
    Rules rules;
    StaticData score;
    Board board;
    std::vector<PlayerManager> players;
    std::vector<int> boneyard;
    std::vector<levels::Observation> seen;
    uint64_t seed = 0;  // the deal's, also Hard's and the sampler's
};

// Every check of a state in play before the seat on turn acts; returns the table's moves.
MoveMap CheckState(const flow::State& s, Table& t) {
    const GameType mode = s.mode;
    const int seats = s.players;
    const int turn = s.Turn();
    PlayerManager& me = t.players[static_cast<size_t>(turn)];
    for (int p = 0; p < seats; ++p) {
        const auto& hand = s.hands[static_cast<size_t>(p)];
        FUZZ_CHECK(std::equal(hand.begin(), hand.begin() + s.HandSize(p),
                              t.players[static_cast<size_t>(p)].idsInHand.begin(),
                              t.players[static_cast<size_t>(p)].idsInHand.end()),
                   "hand of seat " + std::to_string(p));
    }
    FUZZ_CHECK(std::equal(s.boneyard.begin(), s.boneyard.begin() + s.boneyardSize,
                          t.boneyard.begin(), t.boneyard.end()),
               "boneyard");
    FUZZ_CHECK(kernel::OpenSum(s.pos) == CountOpenEnds(t.board).sum, "open sum");
    MoveMap moves = BuildListOfPossibleMoves(t.board, me.idsInHand);
    // The table clears a seat's pass as its turn begins (its action sets it again).
    me.hasPassed = false;
    FUZZ_CHECK(kernel::FromTable(t.board, t.players, t.boneyard, mode, turn, t.score.yourPoints,
                                 t.score.opponentPoints) == s.pos,
               "state rebuilt from the records");

    // The flow's lays in the table's order; the kernel's the same set.
    std::vector<std::pair<int, int>> tableLays, flowLays;
    for (const auto& [tile, targets] : moves)
        for (int target : targets) tableLays.emplace_back(tile, target);
    const flow::ActionList actions = flow::LegalActions(s);
    for (const flow::Action& a : actions)
        if (a.kind == flow::ActionKind::Lay) flowLays.emplace_back(a.tile, a.target);
    FUZZ_CHECK(flowLays == tableLays, "the flow's lays");
    kernel::MoveList kmoves;
    kernel::LegalMoves(s.pos, turn, kmoves);
    FUZZ_CHECK(static_cast<size_t>(kmoves.count) == tableLays.size(), "move count");
    for (const kernel::Move& m : kmoves) FUZZ_CHECK(Legal(moves, m), "kernel move not legal");
    if (moves.empty()) {
        const bool draws = t.rules.gameHasBoneyard && !t.boneyard.empty();
        FUZZ_CHECK(actions.size() == 1 &&
                       actions[0].kind == (draws ? flow::ActionKind::Draw : flow::ActionKind::Pass),
                   "draw or pass");
        return moves;
    }

    // The levels on this seat's view, which is the one the table builds.
    const levels::SeatView view =
        levels::ViewOfTable(t.board, t.players, t.boneyard.size(), turn, mode, t.score.yourPoints,
                            t.score.opponentPoints, t.seen);
    const levels::SeatView flowView = flow::ViewOf(s, turn);
    FUZZ_CHECK(flowView.board == view.board && flowView.handCounts == view.handCounts &&
                   flowView.boneyardCount == view.boneyardCount &&
                   flowView.observations == view.observations,
               "the flow's view of the seat");
    FUZZ_CHECK(Legal(moves, levels::ChooseMedium(view)), "Medium's move is not legal");
    FUZZ_CHECK(Legal(moves, levels::ChooseHard(view, t.seed, 8)), "Hard's move is not legal");
    base::SeededRandom sampler(t.seed ^ 0x5bd1e995u);
    const kernel::Position sample = levels::SampleHidden(view, sampler);
    for (int p = 0; p < seats; ++p)
        FUZZ_CHECK(sample.HandCount(p) ==
                       static_cast<int>(t.players[static_cast<size_t>(p)].idsInHand.size()),
                   "sampled hand size of seat " + std::to_string(p));
    FUZZ_CHECK(kernel::Count(sample.boneyard) == static_cast<int>(t.boneyard.size()),
               "sampled boneyard size");
    return moves;
}

// Moves the table's records by the events of one step of the seat on turn (taken from
// `before`), checking each against the table's functions.
void ApplyEvents(const flow::State& before, const flow::State& after, const flow::StepResult& r,
                 Table& t) {
    const GameType mode = before.mode;
    const int seats = before.players;
    const int turn = before.Turn();
    PlayerManager& me = t.players[static_cast<size_t>(turn)];
    bool handEnded = false, matchEnded = false, tableEnded = false;
    int scored = 0;
    for (const flow::Event& e : r.events) {
        switch (e.kind) {
            case flow::EventKind::Drew:
                FUZZ_CHECK(
                    std::find(t.boneyard.begin(), t.boneyard.end(), e.tile) != t.boneyard.end(),
                    "drawn tile from the boneyard");
                t.seen.push_back({static_cast<int8_t>(turn), true,
                                  static_cast<uint8_t>(BoardPips(t.board, mode, seats))});
                GiveFromBoneyard(t.boneyard, t.players, e.tile, turn);
                break;
            case flow::EventKind::Passed:
                t.seen.push_back({static_cast<int8_t>(turn), false,
                                  static_cast<uint8_t>(BoardPips(t.board, mode, seats))});
                me.hasPassed = true;
                break;
            case flow::EventKind::Laid:
                FUZZ_CHECK(kernel::OpenSumAfter(before.pos, {e.tile, e.target}) ==
                               EstimateLabel(t.board, e.tile, e.target),
                           "count after the lay");
                FUZZ_CHECK(e.target == kStartOfBoard ||
                               e.pip == ChainTouchingValue(t.board, e.tile, e.target),
                           "touching pip");
                FUZZ_CHECK(e.spinner == LayDomino(t.board, e.tile, e.target), "spinner");
                me.RemoveFromHand(e.tile);
                if (mode == GameType::AllFives) {
                    scored = AllFivesScore(CountOpenEnds(t.board).sum);
                    if (scored > 0)
                        tableEnded =
                            CreditAllFives(t.score, turn, seats, scored, t.rules.pointsTarget);
                }
                break;
            case flow::EventKind::Scored:
                FUZZ_CHECK(e.points == scored, "All Fives points");
                scored = -1;
                break;
            case flow::EventKind::HandEnded: {
                handEnded = true;
                const HandResult result =
                    DecideHand(t.players, turn, seats, static_cast<int>(mode));
                const kernel::HandOutcome outcome = kernel::DecideHand(after.pos);
                FUZZ_CHECK(e.seat == result.winningPlayer && e.points == result.award &&
                               e.side == result.awardSide &&
                               (e.reason == flow::HandEnd::Domino) == result.domino,
                           "hand end event");
                FUZZ_CHECK(outcome.winner == result.winningPlayer &&
                               outcome.award == result.award && outcome.side == result.awardSide &&
                               outcome.domino == result.domino,
                           "hand outcome");
                std::array<int, 2> handPoints{0, 0};
                tableEnded = AwardHand(t.score, result, t.rules.pointsTarget, handPoints);
                break;
            }
            case flow::EventKind::MatchEnded:
                matchEnded = true;
                break;
            case flow::EventKind::HandStarted:
                FUZZ_CHECK(false, "a hand started in the middle of one");
        }
    }
    FUZZ_CHECK(scored <= 0, "a count the table scores and the flow does not");
    FUZZ_CHECK(matchEnded == tableEnded, "match end");
    FUZZ_CHECK(after.Score(0) == t.score.yourPoints && after.Score(1) == t.score.opponentPoints,
               "scores");
    if (r.events[0].kind == flow::EventKind::Drew) {
        FUZZ_CHECK(after.phase == flow::Phase::Playing && after.Turn() == turn,
                   "a seat that drew goes on");
        return;
    }
    if (matchEnded && !handEnded) return;  // a count reached the target in mid-hand
    bool allPassed = true;
    for (const PlayerManager& p : t.players) allPassed = allPassed && p.hasPassed;
    FUZZ_CHECK(handEnded == (me.idsInHand.empty() || allPassed), "hand end");
    FUZZ_CHECK(handEnded || after.Turn() == NextSeat(turn, seats), "next seat");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Choices in{data, size};
    const GameType mode = static_cast<GameType>(in.Next(3));
    const int seats = in.Next(2) ? 4 : 2;
    Table t;
    t.rules = SetRules(static_cast<int>(mode), seats);
    for (int k = 0; k < 4; ++k) t.seed = t.seed << 8 | static_cast<uint64_t>(in.Next(256));
    t.score.yourPoints = in.Next(256) % t.rules.pointsTarget;
    t.score.opponentPoints = in.Next(256) % t.rules.pointsTarget;
    t.board.gameHasSpinner = t.rules.gameHasSpinner;
    for (int p = 0; p < seats; ++p) t.players.emplace_back(p);
    t.boneyard = InitialBoneyard();

    flow::MatchConfig config;
    config.mode = mode;
    config.players = seats;
    flow::State s = flow::NewMatch(config);
    s.pos.scores = {static_cast<int16_t>(t.score.yourPoints),
                    static_cast<int16_t>(t.score.opponentPoints)};
    // The flow deals from the seed as the table does: its deal, then its boneyard panel's shuffle.
    base::SeededRandom random(t.seed);
    base::SeededRandom tableRandom = random;
    FUZZ_CHECK(flow::Step(s, flow::Action::StartHand(), &random).ok(), "deal");
    DistributeStartDominoes(
        t.boneyard, t.rules.startDominoCount, seats, tableRandom,
        [&](int tile, int p) { GiveFromBoneyard(t.boneyard, t.players, tile, p); });
    for (int m = static_cast<int>(t.boneyard.size()); m >= 2; --m)
        std::swap(t.boneyard[static_cast<size_t>(tableRandom.Range(m))],
                  t.boneyard[static_cast<size_t>(m - 1)]);
    const int opener = DecideWhichPlayerStarts(t.players, seats, t.rules.startDominoCount).seat;
    FUZZ_CHECK(s.Turn() == opener && kernel::OpeningSeat(s.pos) == opener, "opening seat");

    // The hand through the flow's one step: each byte picks a lay among the legal ones, or the
    // boneyard tile a draw takes.
    for (int steps = 0; s.phase == flow::Phase::Playing; ++steps) {
        // 28 lays, 28 draws and a pass of each seat between two lays bound a hand.
        FUZZ_CHECK(steps < 200, "the hand does not end");
        CheckState(s, t);
        const flow::ActionList actions = flow::LegalActions(s);
        flow::Action a = actions[static_cast<size_t>(in.Next(actions.count))];
        if (a.kind == flow::ActionKind::Draw)
            a.tile = s.boneyard[static_cast<size_t>(in.Next(s.boneyardSize))];
        const flow::State before = s;
        const flow::StepResult r = flow::Step(s, a);
        FUZZ_CHECK(r.ok() && !r.events.empty(),
                   std::string(flow::RefusalName(r.refusal)) + ": " + flow::ToText(before));
        ApplyEvents(before, s, r, t);
    }
    return 0;
}
