// The match flow: its refusals, its text form, and the flow held against the board functions the
// table has always computed with (legal moves, the deal, All Fives counts, hand ends, views).
#include "match/flow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "match/allfives.h"
#include "match/chain.h"
#include "match/deal.h"
#include "match/tally.h"

namespace {

using flow::Action;
using flow::EventKind;
using flow::Phase;
using flow::Refusal;
using flow::State;

// The whole-match tests loop over this list, so a mode missing here is not played by them.
constexpr GameType kModes[] = {GameType::Draw, GameType::Block, GameType::AllFives};

// Sets the mode and the number of players; whatever else the config holds keeps its default.
flow::MatchConfig Config(GameType mode, int players) {
    flow::MatchConfig c;
    c.mode = mode;
    c.players = players;
    return c;
}

// A state from its text form; the test fails when the text is refused.
State Parse(const std::string& text) {
    std::string error;
    const std::optional<State> s = flow::FromText(text, &error);
    // The ASSERT macros return without a value and cannot be used in a function that returns a
    // State, so a refused text is noted as a failure and a default State is handed back.
    EXPECT_TRUE(s.has_value()) << error << "\n" << text;
    return s.value_or(State{});
}

// Draw, seat 0 on turn holding 0-1 and 1-1, seat 1 holding 2-6; 6-6 laid, the rest undealt.
const char* kDrawBase =
    "mode=draw players=2 levels=easy,easy phase=playing hand=1 ender=-1 target=100 "
    "scores=0,0 turn=0 passed=0 hands=1.7/18 boneyard=0.2.3.4.5.6.8.9.10.11.12.13.14.15.16.17.19."
    "20.21.22.23.24.25.26 laid=27 seen=-";

// The table of refused actions: each leaves the state exactly as it was.
struct RefusalCase {
    const char* name;
    std::string state;
    Action action;
    // One reason even where several apply, which pins the order of the checks: 0-1 does not fit
    // 6-6, yet laying it after the hand ended is refused with HandOver and not DoesNotFit.
    Refusal refusal;
};

// Every state here has to get through FromText, which refuses a tile that is missing or stands in
// two places. A variant that moves a tile must therefore take it out of one list and put it in
// another.
std::vector<RefusalCase> RefusalCases() {
    const std::string base = kDrawBase;
    // Seat 0 holds 0-6 (fits 6-6) and 1-1.
    const std::string playable =
        "mode=draw players=2 levels=easy,easy phase=playing hand=1 "
        "ender=-1 target=100 scores=0,0 turn=0 passed=0 hands=6.7/18 "
        "boneyard=0.1.2.3.4.5.8.9.10.11.12.13.14.15.16.17.19.20.21.22."
        "23.24.25.26 laid=27 seen=-";
    // Seat 1 takes all the tiles the boneyard held, so the set stays complete while nothing is
    // left to draw.
    std::string emptyYard =
        "mode=draw players=2 levels=easy,easy phase=playing hand=1 "
        "ender=-1 target=100 scores=0,0 turn=0 passed=0 "
        "hands=1.7/0.2.3.4.5.6.8.9.10.11.12.13.14.15.16.17.18.19.20.21.22.23."
        "24.25.26 boneyard=- laid=27 seen=-";
    // The second argument of replace must be the length of the searched text: 9 for mode=draw, 13
    // for phase=playing, 10 for scores=0,0. If the text is not found, replace throws.
    std::string block = base;
    block.replace(block.find("mode=draw"), 9, "mode=block");
    // Both seats still hold their tiles, so the refusals on this state come from its phase.
    std::string ended = base;
    ended.replace(ended.find("phase=playing"), 13, "phase=blocked");
    // A finished match goes with a side at the target, so the score is changed along with the
    // phase.
    std::string over = base;
    over.replace(over.find("phase=playing"), 13, "phase=over");
    over.replace(over.find("scores=0,0"), 10, "scores=100,3");
    // Before the first deal the hand number is 0 and all 28 tiles lie in the boneyard.
    std::string before =
        "mode=draw players=2 levels=easy,easy phase=before hand=0 ender=-1 "
        "target=100 scores=0,0 turn=0 passed=0 hands=-/- boneyard=0.1.2.3.4.5.6."
        "7.8.9.10.11.12.13.14.15.16.17.18.19.20.21.22.23.24.25.26.27 laid=- "
        "seen=-";
    // The test steps without a random source, so a draw that names no tile can get as far as
    // NeedsRandom. The cases that give HasMove and BoneyardEmpty for such a draw show that those
    // two are found first.
    return {
        {"out of turn", base, Action::Draw(1), Refusal::NotOnTurn},
        {"lay out of turn", playable, Action::Lay(1, 18, 27), Refusal::NotOnTurn},
        {"tile not held", playable, Action::Lay(0, 18, 27), Refusal::NotHeld},
        {"not a tile", playable, Action::Lay(0, 40, 27), Refusal::NotHeld},
        {"target that does not fit", playable, Action::Lay(0, 7, 27), Refusal::DoesNotFit},
        {"target not laid", playable, Action::Lay(0, 6, 3), Refusal::DoesNotFit},
        {"draw with a playable tile", playable, Action::Draw(0), Refusal::HasMove},
        {"draw from an empty boneyard", emptyYard, Action::Draw(0), Refusal::BoneyardEmpty},
        {"draw a tile not in the boneyard", base, Action::Draw(0, 18), Refusal::NotInBoneyard},
        {"draw without a random source", base, Action::Draw(0), Refusal::NeedsRandom},
        {"draw in Block", block, Action::Draw(0, 2), Refusal::NoBoneyard},
        {"pass with a move", playable, Action::Pass(0), Refusal::HasMove},
        {"pass while the boneyard holds tiles", base, Action::Pass(0), Refusal::MustDraw},
        {"lay after the hand ended", ended, Action::Lay(0, 1, 27), Refusal::HandOver},
        {"draw after the hand ended", ended, Action::Draw(0, 2), Refusal::HandOver},
        {"lay after the match ended", over, Action::Lay(0, 1, 27), Refusal::MatchOver},
        {"deal after the match ended", over, Action::StartHand(), Refusal::MatchOver},
        {"deal during a hand", base, Action::StartHand(), Refusal::HandInProgress},
        {"deal without a random source", ended, Action::StartHand(), Refusal::NeedsRandom},
        {"lay before any deal", before, Action::Lay(0, 1, -1), Refusal::NoHand},
    };
}

TEST(FlowStep, RefusesWhatTheRulesForbidAndChangesNothing) {
    for (const RefusalCase& c : RefusalCases()) {
        SCOPED_TRACE(c.name);
        State s = Parse(c.state);
        // The whole state is compared with this copy afterwards, so a step that changed one field
        // before it refused is caught as well.
        const State before = s;
        const flow::StepResult r = flow::Step(s, c.action, nullptr);
        EXPECT_EQ(r.refusal, c.refusal) << flow::RefusalName(r.refusal);
        EXPECT_TRUE(r.events.empty());
        EXPECT_EQ(s, before);
    }
}

TEST(FlowStep, ADrawTakesTheNamedTileAndNotesWhatTheSeatLacked) {
    State s = Parse(kDrawBase);
    // The draw names its tile, so the step needs no random source.
    const flow::StepResult r = flow::Step(s, Action::Draw(0, 9), nullptr);
    ASSERT_TRUE(r.ok()) << flow::RefusalName(r.refusal);
    ASSERT_EQ(r.events.size(), 1u);
    EXPECT_EQ(r.events[0].kind, EventKind::Drew);
    EXPECT_EQ(r.events[0].tile, 9);
    EXPECT_EQ(s.HandSize(0), 3);
    EXPECT_EQ(s.hands[0][2], 9);  // a drawn tile joins the end of the hand
    // One less than the 24 tiles listed in the base text.
    EXPECT_EQ(s.boneyardSize, 23);
    ASSERT_EQ(s.observationCount, 1);
    // The 6-6 is the only tile on the board, so having to draw shows that seat 0 held no 6. The
    // mask has one bit for each pip value, here bit 6.
    EXPECT_EQ(s.observations[0], (levels::Observation{0, true, 1u << 6}));
    EXPECT_EQ(s.Turn(), 0);  // the seat draws until a tile fits
}

TEST(FlowStep, APassOfEverySeatBlocksTheHandAndAwardsIt) {
    // Block, two seats, no tile fits anywhere: seat 0 passes, then seat 1 ends it.
    State s = Parse(
        "mode=block players=2 levels=easy,easy phase=playing hand=1 ender=-1 "
        "target=100 scores=90,0 turn=0 passed=0 hands=1.7/2 boneyard=0.8.3.4.5.6.9."
        "10.11.12.13.14.15.16.17.18.19.20.21.22.23.24.25.26 laid=27 seen=-");
    // One pass of two does not end the hand; it only moves the turn on.
    ASSERT_TRUE(flow::Step(s, Action::Pass(0)).ok());
    EXPECT_EQ(s.phase, Phase::Playing);
    EXPECT_EQ(s.Turn(), 1);
    const flow::StepResult r = flow::Step(s, Action::Pass(1));
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.events.size(), 2u);  // no match end: seat 1's side had 0
    EXPECT_EQ(r.events[0].kind, EventKind::Passed);
    EXPECT_EQ(r.events[1].kind, EventKind::HandEnded);
    EXPECT_EQ(r.events[1].reason, flow::HandEnd::Blocked);
    // 0-1 + 1-1 = 3 pips against 0-2 = 2 pips: seat 1 wins the 3 pips of seat 0.
    EXPECT_EQ(r.events[1].seat, 1);
    // The award is the loser's 3 pips, neither the difference of 1 nor the total of 5.
    EXPECT_EQ(r.events[1].points, 3);
    EXPECT_EQ(s.phase, Phase::HandEnded);
    // The seat whose pass closed the hand is kept, because in Draw and Block the next hand opens
    // with the seat after it.
    EXPECT_EQ(s.lastEnder, 1);
    EXPECT_EQ(s.Score(1), 3);
}

// A hand rebuilt from a record written while a step was still shown finishes that step.
TEST(FlowSettle, ARebuiltHandFinishesTheStepUnderWay) {
    struct Case {
        const char* name;
        // A single replacement in the base text; an empty from leaves the text as it is.
        std::string from, to;
        EventKind first;  // the first event of the settling, or Laid for none
        Phase phase;
        int turn;
    };
    // passed holds one bit for each seat: 1 marks seat 0 and hands the turn to seat 1, while 3 is
    // binary 11, marks both and ends the hand. In the last case the tiles of seat 0 move over to
    // seat 1, since the set has to stay complete when a hand is emptied.
    const Case cases[] = {
        {"nothing under way", "", "", EventKind::Laid, Phase::Playing, 0},
        {"a count reached the target", "scores=0,0", "scores=100,40", EventKind::MatchEnded,
         Phase::MatchEnded, 0},
        {"the seat on turn passed", "passed=0", "passed=1", EventKind::Laid, Phase::Playing, 1},
        {"every seat passed", "passed=0", "passed=3", EventKind::HandEnded, Phase::HandEnded, 0},
        {"the seat on turn went out", "hands=1.7/18", "hands=-/18.1.7", EventKind::HandEnded,
         Phase::HandEnded, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = kDrawBase;
        if (!c.from.empty()) text.replace(text.find(c.from), c.from.size(), c.to);
        State s = Parse(text);
        const flow::Events events = flow::SettleHand(s);
        EXPECT_EQ(s.phase, c.phase);
        EXPECT_EQ(s.Turn(), c.turn);
        if (c.first == EventKind::Laid) {
            EXPECT_TRUE(events.empty());  // nothing ended (a pass under way hands the turn on)
        } else {
            ASSERT_FALSE(events.empty());
            EXPECT_EQ(events[0].kind, c.first);
        }
        // A second call must find nothing left to do, or a hand settled twice could be awarded
        // twice.
        EXPECT_TRUE(flow::SettleHand(s).empty()) << "settled once only";
    }
}

// ---- Whole matches against the table's own board functions ----

// The table's records of the same hand, moved by the functions the table has always called.
struct TableModel {
    Board board;
    std::vector<PlayerManager> players;
    std::vector<int> boneyard;
};

// Rebuilds the table's records from a flow state by the table's own calls. Lays are replayed in
// laying order on an empty board, because LayDomino derives touching pips, links and the spinner
// from what already lies there.
TableModel ModelOf(const State& s) {
    TableModel m;
    // Must be set before the first lay, since LayDomino looks for the spinner as each double goes
    // down.
    m.board.gameHasSpinner = s.mode == GameType::AllFives;
    for (int p = 0; p < s.players; ++p) {
        m.players.emplace_back(p);
        for (int k = 0; k < s.HandSize(p); ++k) m.players.back().DistributeDomino(s.hands[p][k]);
        // Bit p belongs to seat p, so a mask of 2 marks seat 1 alone.
        m.players.back().hasPassed = (s.pos.passed >> p) & 1;
    }
    for (int k = 0; k < s.boneyardSize; ++k) m.boneyard.push_back(s.boneyard[k]);
    for (int i = 0; i < s.LaidCount(); ++i) {
        const int t = s.laid[i];
        // laid is indexed by laying position but laidOn by tile id, so the id has to be fetched
        // first.
        LayDomino(m.board, t, s.laidOn[t]);
    }
    return m;
}

// Flattens the moves into pairs of tile and target, by place in the hand and then by laying order
// of the target. The caller compares the list with the flow's lays in order, so the flow has to
// offer them in the same sequence.
std::vector<std::pair<int, int>> LaysOfTable(const TableModel& m, int seat) {
    std::vector<std::pair<int, int>> lays;
    for (const auto& [tile, targets] : BuildListOfPossibleMoves(m.board, m.players[seat].idsInHand))
        for (int t : targets) lays.emplace_back(tile, t);
    return lays;
}

// Plays whole matches with random legal actions, checking every state on the way.
void PlayAndCheck(GameType mode, int players, uint64_t seed, int hands, int& states,
                  int& handsPlayed) {
    // This source feeds the flow's deals and draws, and a second one picks the actions, so
    // choosing an action uses up none of the numbers the flow reads.
    base::SeededRandom random(seed);
    base::SeededRandom choice(seed * 7919 + 1);
    State s = flow::NewMatch(Config(mode, players));
    for (int h = 0; h < hands && s.phase != Phase::MatchEnded; ++h) {
        // The deal reads the random source as the table's deal and panel shuffle do.
        base::SeededRandom tableRandom = random;
        // tableRandom was copied before this step moves random on, so the deal repeated below
        // reads the same numbers.
        ASSERT_TRUE(flow::Step(s, Action::StartHand(), &random).ok());
        ++handsPlayed;
        {
            // Deals the same hand a second time with the table's functions, into a boneyard and
            // seats that the flow never sees.
            std::vector<int> yard = InitialBoneyard();
            std::vector<PlayerManager> seats;
            for (int p = 0; p < players; ++p) seats.emplace_back(p);
            DistributeStartDominoes(
                yard, SetRules(static_cast<int>(mode), players).startDominoCount, players,
                tableRandom,
                [&](int tile, int seat) { GiveFromBoneyard(yard, seats, tile, seat); });
            // Shuffles the rest from the back: with m tiles still open, place m - 1 is swapped
            // with a random place below m, and a single tile needs no swap. The boneyards can
            // match only if the flow asks for the same bounds in the same order.
            for (int m = static_cast<int>(yard.size()); m >= 2; --m)
                std::swap(yard[static_cast<size_t>(tableRandom.Range(m))],
                          yard[static_cast<size_t>(m - 1)]);
            // Taken before the first action, while the hands and the boneyard are still as dealt.
            const TableModel dealt = ModelOf(s);
            for (int p = 0; p < players; ++p)
                ASSERT_EQ(dealt.players[p].idsInHand, seats[p].idsInHand);
            // The order is compared too, not just which tiles are left.
            ASSERT_EQ(dealt.boneyard, yard);
            // Only these hands open by the best tile; the others follow the seat that ended the
            // last one. The 99 exceeds the 28 tiles of the set, so no tile of a hand is left out
            // of the search.
            if (mode == GameType::AllFives || s.handNumber == 1) {
                ASSERT_EQ(s.Turn(), DecideWhichPlayerStarts(seats, players, 99).seat);
            }
        }
        while (s.phase == Phase::Playing) {
            ++states;
            // The text form reads back into the same state.
            const std::string text = flow::ToText(s);
            ASSERT_EQ(Parse(text), s) << text;

            // Built before the step and not updated by it, so the checks further down can still
            // ask about the board as it was before the lay.
            const TableModel m = ModelOf(s);
            const int seat = s.Turn();
            flow::ActionList actions = flow::LegalActions(s);
            std::vector<std::pair<int, int>> lays;
            // Draws and passes are left out, as the table's move list holds nothing but lays.
            for (const Action& a : actions)
                if (a.kind == flow::ActionKind::Lay) lays.emplace_back(a.tile, a.target);
            ASSERT_EQ(lays, LaysOfTable(m, seat)) << text;

            // The view the levels choose from is the one the table has always built.
            const levels::SeatView mine = flow::ViewOf(s, seat);
            // Only the first observationCount entries of the array are in use, so the view is
            // given just that stretch.
            const levels::SeatView table = levels::ViewOfTable(
                m.board, m.players, m.boneyard.size(), seat, mode, s.Score(0), s.Score(1),
                {s.observations.data(), static_cast<size_t>(s.observationCount)});
            ASSERT_EQ(mine.board, table.board) << text;
            ASSERT_EQ(mine.handCounts, table.handCounts);
            ASSERT_EQ(mine.boneyardCount, table.boneyardCount);
            ASSERT_EQ(mine.observations, table.observations);

            // Range needs a bound above zero, so a playing state has to offer at least one action,
            // be it a lay, a draw or a pass.
            const Action a = actions[static_cast<size_t>(choice.Range(actions.count))];
            const int handBefore = s.HandSize(seat);
            std::vector<PlayerManager> seatsBefore = m.players;
            const flow::StepResult r = flow::Step(s, a, &random);
            ASSERT_TRUE(r.ok()) << flow::RefusalName(r.refusal) << "\n" << text;
            ASSERT_FALSE(r.events.empty());
            for (const flow::Event& e : r.events) {
                if (e.kind == EventKind::Laid) {
                    // Asks for the seat that was on turn before the step, because by now the turn
                    // may have moved on.
                    ASSERT_EQ(s.HandSize(seat), handBefore - 1);
                    // An opening lay touches no tile and has no pip to compare. For the others the
                    // board before the lay is asked, since afterwards the touching pips are
                    // covered.
                    if (e.target != kStartOfBoard) {
                        ASSERT_EQ(e.pip, ChainTouchingValue(m.board, e.tile, e.target));
                    }
                }
                if (e.kind == EventKind::Scored || e.kind == EventKind::Laid) {
                    // Only All Fives scores during a hand. Skipping the rest of the loop body
                    // loses nothing, because an event of these two kinds cannot also be HandEnded.
                    if (mode != GameType::AllFives) continue;
                    TableModel after = ModelOf(s);
                    const OpenEnds ends = CountOpenEnds(after.board);
                    if (e.kind == EventKind::Scored) {
                        // The event carries the full count, even when the side's total is held at
                        // the target.
                        ASSERT_EQ(e.points, AllFivesScore(ends.sum));
                        ASSERT_EQ(std::vector<int>(e.ends.begin(), e.ends.begin() + e.endCount),
                                  ends.ends);
                    } else {
                        // The check in the other direction: a lay whose count is worth points must
                        // come with a Scored event, and a lay worth nothing must not. Looking at
                        // Scored events alone would miss one that was never sent.
                        const bool scored = std::any_of(
                            r.events.begin(), r.events.end(),
                            [](const flow::Event& x) { return x.kind == EventKind::Scored; });
                        ASSERT_EQ(scored, AllFivesScore(ends.sum) > 0);
                    }
                }
                if (e.kind == EventKind::HandEnded) {
                    // The hand's decision from the hands as they ended.
                    TableModel after = ModelOf(s);
                    // DecideHand works from the hands and the turn as the step left them, so
                    // ending a hand must not clear the hands for the next one.
                    const HandResult result =
                        DecideHand(after.players, s.Turn(), players, static_cast<int>(mode));
                    ASSERT_EQ(e.seat, result.winningPlayer);
                    ASSERT_EQ(e.points, result.award);
                    // Compares two truth values, so a blocked hand is checked here as well as one
                    // that ended by a domino.
                    ASSERT_EQ(e.reason == flow::HandEnd::Domino, result.domino);
                    ASSERT_EQ(e.side, result.awardSide);
                }
            }
        }
        // The loop above covers the states in play; this covers the one in which the hand or the
        // match has ended.
        const std::string text = flow::ToText(s);
        ASSERT_EQ(Parse(text), s) << text;
    }
}

TEST(FlowAgainstTable, WholeMatchesAgreeWithTheBoardFunctionsAndRoundTripAsText) {
    int states = 0, hands = 0;
    // Three modes, two table sizes and 100 seeds make 600 matches of at most 6 hands. That allows
    // 3600 hands at most, and the floor of 2500 below fails if too many matches stop early.
    for (GameType mode : kModes)
        for (int players : {2, 4})
            for (uint64_t seed = 1; seed <= 100; ++seed) {
                // Adds the mode, the players and the seed to a failure message, which is what it
                // takes to play the same match again.
                SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(mode) << ", "
                                                << players << " players, seed " << seed);
                PlayAndCheck(mode, players, seed, 6, states, hands);
                // A failed ASSERT leaves only PlayAndCheck, so without this line the remaining
                // matches would still be played and could bury the first failure.
                if (HasFatalFailure()) return;
            }
    // A few thousand hands were played and every state of them looked at.
    EXPECT_GT(hands, 2500);
    EXPECT_GT(states, 30000);
    std::printf("%d hands, %d states\n", hands, states);
}

TEST(FlowMatch, LaterHandsOpenAfterTheSeatThatEndedTheLastAndAllFivesByTheBestTile) {
    for (GameType mode : kModes) {
        base::SeededRandom random(5);
        State s = flow::NewMatch(Config(mode, 4));
        int hands = 0;
        // The bound turns a match that never ends into a failed check on the phase instead of an
        // endless loop.
        while (s.phase != Phase::MatchEnded && hands < 40) {
            // Read before the deal, because the rule speaks of the hand that has just ended.
            const int ender = s.lastEnder;
            const flow::StepResult dealt = flow::Step(s, Action::StartHand(), &random);
            ASSERT_TRUE(dealt.ok());
            ++hands;
            const flow::Event& started = dealt.events[0];
            ASSERT_EQ(started.kind, EventKind::HandStarted);
            if (mode == GameType::AllFives || s.handNumber == 1) {
                // The event names the tile that decided who opens, and -1 when the seating order
                // decided it.
                EXPECT_GE(started.tile, 0);
            } else {
                EXPECT_EQ(started.tile, -1);
                EXPECT_EQ(s.Turn(), NextSeat(ender, 4));
            }
            while (s.phase == Phase::Playing) {
                const flow::ActionList actions = flow::LegalActions(s);
                // Taking the first action leaves the play to the deals and draws alone, so the
                // seed fixes the whole match.
                ASSERT_TRUE(flow::Step(s, actions[0], &random).ok());
            }
        }
        EXPECT_EQ(s.phase, Phase::MatchEnded) << "a match ends within 40 hands";
        // Tested for equality because a score stops at the target; a side that went past it would
        // fail here.
        EXPECT_TRUE(s.Score(0) == s.Target() || s.Score(1) == s.Target());
        EXPECT_TRUE(flow::LegalActions(s).empty());
    }
}

TEST(FlowText, RefusesTextsThatAreNoState) {
    const std::string base = kDrawBase;
    struct Case {
        const char* name;
        // from has to occur in the base text, and an empty to removes it.
        std::string from, to;
    };
    // The values sit just past a limit where there is one: tile 28 after the last id 27, seat 2 at
    // a table of two, 101 points against a target of 100.
    const Case cases[] = {
        {"a tile twice", "hands=1.7/18", "hands=1.7/18.1"},
        {"a tile missing", "hands=1.7/18", "hands=1.7/-"},
        {"a tile id out of range", "hands=1.7/18", "hands=1.7/18.28"},
        {"three players", "players=2", "players=3"},
        {"a turn that is no seat", "turn=0", "turn=2"},
        {"a lay that does not fit", "laid=27", "laid=27,26@27"},
        {"a score past the target", "scores=0,0", "scores=0,101"},
        {"another target", "target=100", "target=150"},
        {"an unknown level", "levels=easy,easy", "levels=easy,expert"},
        {"an unknown field", "seen=-", "seen=- colour=red"},
        {"a missing field", " seen=-", ""},
        {"an observation of no seat", "seen=-", "seen=5p3"},
        {"pips past the set", "seen=-", "seen=1d200"},
        {"a hand number for no hand", "hand=1", "hand=0"},
    };
    // The unchanged text must be accepted first, or the cases below could be refused for a reason
    // that has nothing to do with their change.
    ASSERT_TRUE(flow::FromText(base).has_value());
    for (const Case& c : cases) {
        std::string text = base;
        const size_t at = text.find(c.from);
        // Notices a from that no longer occurs once the base text is edited, before replace would
        // throw on it.
        ASSERT_NE(at, std::string::npos) << c.name;
        text.replace(at, c.from.size(), c.to);
        std::string error;
        EXPECT_FALSE(flow::FromText(text, &error).has_value()) << c.name;
        // A refusal has to explain itself, so an empty message counts as a failure.
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

TEST(FlowState, IsAPlainValue) {
    // Checked at compile time: giving State a vector or string member would stop the build. The
    // tests above take snapshots by plain assignment.
    static_assert(std::is_trivially_copyable_v<State>);
    EXPECT_LE(sizeof(State), 1024u);

    flow::Events events;
    // StartMatch also deals the first hand, so its HandStarted event is there at once. The list of
    // events is optional, and asking for it must not change the resulting state.
    State a = flow::StartMatch(Config(GameType::AllFives, 4), 99, &events);
    State b = flow::StartMatch(Config(GameType::AllFives, 4), 99);
    EXPECT_EQ(a, b);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, EventKind::HandStarted);
    EXPECT_EQ(events[0].seat, a.Turn());
    // Another seed must give another state, or a start that ignored its seed would pass the
    // comparison of a and b.
    State c = flow::StartMatch(Config(GameType::AllFives, 4), 100);
    EXPECT_NE(a, c);
}

}  // namespace
