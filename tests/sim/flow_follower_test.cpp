// The match flow's replay of the table's events (dominoes-sim --check): a run of the real table
// replays without a fault, and each kind of wrong event in its log is reported.
#include "sim/flow_follower.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "base/json.h"
#include "match/records.h"
#include "sim/sim_check.h"
#include "sim/sim_table.h"
#include "table/table_fixture.h"

namespace {

using Events = std::vector<base::Json>;

// What RunTable returned and the events it logged on the way, in the order they were written.
struct LoggedRun {
    sim::RunResult result;
    Events events;
};

// Plays whole matches on the real table with the live check switched on and keeps the log. The
// same arguments are meant to describe the same run, which is why the seed is passed in.
LoggedRun RunLogged(int mode, int players, uint64_t seed, long matches) {
    LoggedRun run;
    sim::TableRunOptions opt;
    opt.mode = mode;
    opt.players = players;
    opt.seed = seed;
    opt.matches = matches;
    opt.check = true;
    opt.events = true;
    // The sink holds `run` by reference, which works because RunTable finishes before this
    // function returns. A line that does not parse as JSON is left out of the events.
    opt.eventSink = [&run](const std::string& line) {
        if (std::optional<base::Json> j = base::ParseJson(line)) run.events.push_back(*j);
    };
    // Assigns the result alone, so the events the sink has gathered by now are kept.
    run.result = sim::RunTable(opt);
    return run;
}

// The events of a log fed to a follower as the table fed them: the match, the hand number and
// the scores go into StaticData from the log's own fields, and the seat that acted last in a
// hand is kept as the one that ended it (the table keeps its seat on turn).
struct Replay {
    // Declared before the follower because members are built in the order of declaration and the
    // follower is constructed from it.
    StaticData data;
    sim::FlowFollower follower{data};

    // Turns each log entry into the observer call the table would have made. Every call is
    // preceded by the changes to `data` that belong to it, so the order within each branch
    // matters. Kinds of event not named here are passed over.
    void Feed(const Events& events) {
        // Read from the second hand of a match on, when earlier lays or passes have set it; the
        // starting 0 is a placeholder.
        int lastActor = 0;
        bool boardEmpty = true;
        for (const base::Json& e : events) {
            const std::string ev = e["ev"];
            if (ev == "match") {
                data.gameType = e["mode"];
                data.playerCount = e["players"];
                data.RefreshDataForNewGame();
            } else if (ev == "hand") {
                data.handCount = e["hand"];
                // For hand 1 the turn stays as RefreshDataForNewGame left it. Later hands start
                // from the seat that acted last: if seat 1 laid the last tile of hand 1,
                // playerTurn is 1 when hand 2 is announced.
                if (data.handCount > 1) data.playerTurn = lastActor;
                boardEmpty = true;
                follower.OnHand(data.handCount, e["deal"].get<std::vector<std::vector<int>>>(),
                                e["boneyard"].get<std::vector<int>>(), 1.0f);
            } else if (ev == "lay") {
                lastActor = e["seat"];
                // boardEmpty is still true for the first lay of a hand and is cleared after the
                // calls, so the follower can tell the opening tile from one attached to another.
                follower.OnLay(e["seat"], e["tile"], e["on"], boardEmpty);
                follower.OnBoard();
                boardEmpty = false;
            } else if (ev == "draw") {
                // A draw leaves lastActor alone; lays and passes set it.
                follower.OnDraw(e["seat"], e["tile"]);
            } else if (ev == "pass") {
                lastActor = e["seat"];
                follower.OnPass(e["seat"]);
            } else if (ev == "score") {
                // The logged scores are the totals after the count, so they go into `data` before
                // the follower is told of the points and compares.
                data.yourPoints = e["you"];
                data.opponentPoints = e["opponent"];
                follower.OnScore(e["seat"], e["points"]);
            } else if (ev == "hand_end") {
                // As with a count, the totals already include the award when OnHandEnd is called.
                data.yourPoints = e["you"];
                data.opponentPoints = e["opponent"];
                follower.OnHandEnd(e["winner"], e["award"]);
            } else if (ev == "match_end") {
                follower.OnMatchEnd();
            }
        }
    }
};

// One logged run per mode, made once: two matches at two seats (four for Block, so passes
// come often), seat 0 at the default policy.
const LoggedRun& RunOf(int mode) {
    // Kept for the life of the process, so the many cases of one mode share a single run.
    // References to elements of a std::map stay valid when others are added, so a reference
    // returned earlier still holds after another mode is logged.
    static std::map<int, LoggedRun> runs;
    auto it = runs.find(mode);
    if (it == runs.end()) it = runs.emplace(mode, RunLogged(mode, mode == 1 ? 4 : 2, 3, 2)).first;
    return it->second;
}

// A run expected to replay without a fault. The name becomes part of the test's name, so it has to
// be unique and made of letters and digits.
struct CleanRun {
    const char* name;
    int mode, players;
    uint64_t seed;
};

// GoogleTest finds this overload by the argument's type and prints the name in place of the raw
// bytes of the struct.
void PrintTo(const CleanRun& c, std::ostream* os) {
    *os << c.name;
}

class CleanRunTest : public ::testing::TestWithParam<CleanRun> {};

// The live check replays the table's turns without a fault, and the log replays to the same
// number of turns with nothing reported either.
TEST_P(CleanRunTest, ReplaysWithoutAFault) {
    const CleanRun& c = GetParam();
    const LoggedRun run = RunLogged(c.mode, c.players, c.seed, 2);
    ASSERT_EQ(run.result.exitCode, 0);
    ASSERT_EQ(run.result.matches, 2);
    // A floor of five turns a hand on average, which shows that the live check really followed the
    // play: 8 hands need more than 20 * 8 / 4 = 40 turns. Without it, a follower that stayed idle
    // could pass with no fault.
    EXPECT_GT(run.result.flowTurns, 20 * run.result.hands / 4);
    Replay replay;
    replay.Feed(run.events);
    EXPECT_FALSE(replay.follower.fault()) << *replay.follower.fault();
    // The log has to carry everything the live follower saw; a missing event would leave the two
    // counts apart.
    EXPECT_EQ(replay.follower.turns(), run.result.flowTurns);
    EXPECT_FALSE(replay.follower.following()) << "the last match has ended";
}

INSTANTIATE_TEST_SUITE_P(Runs, CleanRunTest,
                         ::testing::Values(CleanRun{"Draw2", 0, 2, 11}, CleanRun{"Draw4", 0, 4, 12},
                                           CleanRun{"Block2", 1, 2, 13},
                                           CleanRun{"Block4", 1, 4, 14},
                                           CleanRun{"AllFives2", 2, 2, 15},
                                           CleanRun{"AllFives4", 2, 4, 16}),
                         [](const auto& info) { return std::string(info.param.name); });

// The index of the n-th event (from 0) of kind `ev` for which `pick` holds; -1 when none is.
int Find(const Events& events, const std::string& ev, int n = 0,
         const std::function<bool(const Events&, size_t)>& pick = {}) {
    for (size_t i = 0; i < events.size(); ++i) {
        // Without a `pick` the std::function is empty and tests false, so the kind alone decides.
        if (events[i]["ev"] != ev || (pick && !pick(events, i))) continue;
        // n counts down on matching events only. With n = 2 the first two matches bring it to 1
        // and then 0, and the third is returned.
        if (n-- == 0) return static_cast<int>(i);
    }
    return -1;
}

// A lay that is not the first of its hand.
bool LaterLay(const Events& events, size_t i) {
    return events[i]["on"] != -1;
}

// One way to damage a good log and the complaint it should raise. `mode` selects the shared run to
// damage, so `spoil` has to look for events which that mode produces, such as counts in mode 2 or
// passes in mode 1.
struct WrongEvent {
    const char* name;
    int mode;
    // Changes the log; false when the log has no event to change.
    std::function<bool(Events&)> spoil;
    // A fragment is enough, since the full text also names seats, tiles and points that depend on
    // the run.
    const char* reported;  // part of the fault text
};

void PrintTo(const WrongEvent& c, std::ostream* os) {
    *os << c.name;
}

class WrongEventTest : public ::testing::TestWithParam<WrongEvent> {};

TEST_P(WrongEventTest, IsReported) {
    const WrongEvent& c = GetParam();
    // A copy, because the log from RunOf is shared with the other cases and `spoil` changes it in
    // place.
    Events events = RunOf(c.mode).events;
    ASSERT_FALSE(events.empty());
    {
        // The untouched log has to replay without a fault first. Only then can a fault found below
        // be put down to the spoiled event.
        Replay clean;
        clean.Feed(events);
        ASSERT_FALSE(clean.follower.fault()) << *clean.follower.fault();
    }
    ASSERT_TRUE(c.spoil(events)) << "the run has no event to spoil";
    Replay replay;
    replay.Feed(events);
    ASSERT_TRUE(replay.follower.fault()) << "nothing reported";
    EXPECT_NE(replay.follower.fault()->find(c.reported), std::string::npos)
        << *replay.follower.fault();
}

INSTANTIATE_TEST_SUITE_P(
    Faults, WrongEventTest,
    ::testing::Values(
        WrongEvent{"AwardOneMore", 0,
                   [](Events& ev) {
                       // Changes the award and leaves the logged totals alone, so the disagreement
                       // is over the award itself.
                       const int i = Find(ev, "hand_end");
                       if (i < 0) return false;
                       ev[i]["award"] = ev[i]["award"].get<int>() + 1;
                       return true;
                   },
                   "the table ended the hand with seat"},
        WrongEvent{"WinnerOfTheOtherSide", 1,
                   [](Events& ev) {
                       const int i = Find(ev, "hand_end");
                       if (i < 0) return false;
                       // This run has four seats, so the seat number wraps at 4: seat 3 becomes
                       // seat 0.
                       ev[i]["winner"] = (ev[i]["winner"].get<int>() + 1) % 4;
                       return true;
                   },
                   "the table ended the hand with seat"},
        WrongEvent{"ScoresPastTheAward", 0,
                   [](Events& ev) {
                       const int i = Find(ev, "hand_end");
                       if (i < 0) return false;
                       // The reverse of a wrong award: winner and award stay right, and the total
                       // alone is one point too high.
                       ev[i]["you"] = ev[i]["you"].get<int>() + 1;
                       return true;
                   },
                   "the scores after the hand's award are"},
        WrongEvent{"LayByTheNextSeat", 0,
                   [](Events& ev) {
                       // The third lay that is not an opening one. Mid-hand the flow knows whose
                       // turn it is, so handing the lay to the other of the two seats is refused
                       // on turn order.
                       const int i = Find(ev, "lay", 2, LaterLay);
                       if (i < 0) return false;
                       ev[i]["seat"] = (ev[i]["seat"].get<int>() + 1) % 2;
                       return true;
                   },
                   "is refused: not this seat's turn"},
        WrongEvent{"FirstLayByTheOtherSeat", 0,
                   [](Events& ev) {
                       // The first lay of the log opens a hand, which the follower reports in
                       // words of its own, not as a lay out of turn.
                       const int i = Find(ev, "lay");
                       if (i < 0) return false;
                       ev[i]["seat"] = (ev[i]["seat"].get<int>() + 1) % 2;
                       return true;
                   },
                   "the table opened the hand with seat"},
        WrongEvent{"LayOfALaidTile", 2,
                   [](Events& ev) {
                       const int first = Find(ev, "lay");
                       const int i = Find(ev, "lay", 1, LaterLay);
                       if (first < 0 || i < 0) return false;
                       // The tile of the opening lay is on the table already, so no seat can still
                       // hold it.
                       ev[i]["tile"] = ev[first]["tile"];
                       return true;
                   },
                   "is refused: the seat does not hold that tile"},
        WrongEvent{"LayOnATileItDoesNotFit", 0,
                   [](Events& ev) {
                       // A later lay moved onto an earlier tile of its hand that shares no pip
                       // with it.
                       size_t handAt = 0;
                       // Searches for a pair of tiles that share no pip. handAt marks the deal of
                       // the current hand, which keeps the inner loop from picking a tile laid in
                       // an earlier one.
                       for (size_t i = 0; i < ev.size(); ++i) {
                           if (ev[i]["ev"] == "hand") handAt = i;
                           if (ev[i]["ev"] != "lay" || ev[i]["on"] == -1) continue;
                           const std::array<int, 2> p = TileValues(ev[i]["tile"].get<int>());
                           for (size_t k = handAt; k < i; ++k) {
                               if (ev[k]["ev"] != "lay") continue;
                               const std::array<int, 2> q = TileValues(ev[k]["tile"].get<int>());
                               // Any common pip rules the pair out: (5,6) and (1,6) meet on the 6,
                               // while (5,6) and (1,2) have nothing in common and will do.
                               if (p[0] == q[0] || p[0] == q[1] || p[1] == q[0] || p[1] == q[1])
                                   continue;
                               // Seat and tile stay right and the target is a tile really laid in
                               // this hand, so the fit is the one thing left to refuse.
                               ev[i]["on"] = ev[k]["tile"];
                               return true;
                           }
                       }
                       return false;
                   },
                   "is refused: the tile does not fit there"},
        WrongEvent{"DrawLeftOut", 0,
                   [](Events& ev) {
                       // A draw whose tile is laid next: the lay is of a tile not held.
                       const int i = Find(ev, "draw", 0, [](const Events& e, size_t k) {
                           // The bound is tested first, so the last event is never read past.
                           // Taking a draw whose tile is laid at once makes the fault appear on
                           // the very next event.
                           return k + 1 < e.size() && e[k + 1]["ev"] == "lay" &&
                                  e[k + 1]["tile"] == e[k]["tile"];
                       });
                       if (i < 0) return false;
                       ev.erase(ev.begin() + i);
                       return true;
                   },
                   "is refused: the seat does not hold that tile"},
        WrongEvent{"PassLeftOut", 1,
                   [](Events& ev) {
                       const int i = Find(ev, "pass", 0, [](const Events& e, size_t k) {
                           // A pass right before the end of a hand will not do: with it gone, the
                           // next event would be the hand's end and not another seat's move, and
                           // the fault would read differently.
                           return k + 1 < e.size() && e[k + 1]["ev"] != "hand_end";
                       });
                       if (i < 0) return false;
                       ev.erase(ev.begin() + i);
                       return true;
                   },
                   "is refused: not this seat's turn"},
        WrongEvent{"CountOfOtherPoints", 2,
                   [](Events& ev) {
                       const int i = Find(ev, "score");
                       if (i < 0) return false;
                       ev[i]["points"] = ev[i]["points"].get<int>() + 5;
                       return true;
                   },
                   "the table counted"},
        WrongEvent{"CountLeftOut", 2,
                   [](Events& ev) {
                       // With the count removed, the follower is still owed the points when the
                       // next event arrives, and that is what it reports.
                       const int i = Find(ev, "score");
                       if (i < 0) return false;
                       ev.erase(ev.begin() + i);
                       return true;
                   },
                   "the table counted nothing"},
        WrongEvent{"HandEndLeftOut", 0,
                   [](Events& ev) {
                       const int i = Find(ev, "hand_end");
                       // The first hand must not be the last of its match, for then the next event
                       // is the deal of hand 2, which the expected text names.
                       if (i < 0 || ev[i + 1]["ev"] == "match_end") return false;
                       ev.erase(ev.begin() + i);
                       return true;
                   },
                   "the table went on with the deal of hand 2"},
        WrongEvent{"HandEndTooSoon", 0,
                   [](Events& ev) {
                       const int i = Find(ev, "lay", 1);
                       if (i < 0) return false;
                       // Carries all the fields Feed reads for a hand_end. It comes right after
                       // the second lay of the log, when the flow's hand still has play left.
                       ev.insert(ev.begin() + i + 1, base::Json{{"ev", "hand_end"},
                                                                {"winner", 0},
                                                                {"award", 10},
                                                                {"you", 10},
                                                                {"opponent", 0}});
                       return true;
                   },
                   "the table ended the hand (winner seat 0, award 10), the flow's hand goes on"},
        WrongEvent{"MatchEndTooSoon", 1,
                   [](Events& ev) {
                       const int i = Find(ev, "hand_end");
                       // If this hand did end the match, a match_end here would be right, so the
                       // case needs one that is followed by another deal.
                       if (i < 0 || ev[i + 1]["ev"] == "match_end") return false;
                       ev.insert(ev.begin() + i + 1, base::Json{{"ev", "match_end"}});
                       return true;
                   },
                   "the table ended the match, the flow's match goes on"},
        WrongEvent{"TileDealtTwice", 0,
                   [](Events& ev) {
                       const int i = Find(ev, "hand");
                       if (i < 0) return false;
                       // Puts the first tile of seat 0 into the boneyard as well, so one tile is
                       // in two places. The deal itself stays intact, which is why the complaint
                       // is about the boneyard.
                       ev[i]["boneyard"][0] = ev[i]["deal"][0][0];
                       return true;
                   },
                   "the flow refuses the table's hand (boneyard: tile"}),
    [](const auto& info) { return std::string(info.param.name); });

// A resumed table is compared with the flow's hand before it is followed: the same table
// passes, a table that resumes with another seat on turn or another hand does not.
class ResumeTest : public ::testing::Test {
  protected:
    // The order counts: the observer pair and the load listener have to be in place before Load(),
    // or the follower would miss the first deal and have no table to look at. The fixture's own
    // observer stays first in the pair, so it keeps receiving events beside the follower.
    void SetUp() override {
        pair.first = &f.observer;
        pair.second = &follower;
        f.ctx.observer = &pair;
        f.backend.engine().scenes().AddLoadListener([this](int, plat::Scene& scene) {
            // The follower needs the live GameManager to compare hands on resume, and that object
            // exists once the scene has loaded.
            follower.gm = &static_cast<TableScene&>(scene).gameManager();
        });
        f.Load();
        ASSERT_TRUE(follower.following());
    }
    // Stands before the follower, which is constructed from its data.
    TableFixture f{static_cast<int>(GameType::Draw), 2};
    sim::FlowFollower follower{f.data};
    sim::ObserverPair pair;
};

TEST_F(ResumeTest, TheSameTableGoesOn) {
    // The computer seat plays until seat 0 (nobody touches it) is on turn.
    f.RunFor(5);
    // Called in the middle of a hand without a real save and load: the follower compares the table
    // as it stands with its own hand.
    follower.OnResume();
    EXPECT_FALSE(follower.fault()) << *follower.fault();
    EXPECT_TRUE(follower.following());
    // Runs on after the comparison to show that a passed resume leaves the follower in step with
    // the table.
    f.RunFor(10);
    EXPECT_FALSE(follower.fault()) << *follower.fault();
}

TEST_F(ResumeTest, AnotherSeatOnTurnIsReported) {
    // Flips the turn between seats 0 and 1 on the table alone; the follower's hand keeps the old
    // turn, so the two disagree.
    f.gm().playerTurn = (f.gm().playerTurn + 1) % 2;
    follower.OnResume();
    ASSERT_TRUE(follower.fault());
    EXPECT_NE(follower.fault()->find("the resumed table is not the flow's hand: the turn of seat"),
              std::string::npos)
        << *follower.fault();
}

TEST_F(ResumeTest, AnotherHandIsReported) {
    GameManager& gm = f.gm();
    // Moves one tile from the boneyard to seat 1, copying it before it is removed. The set of
    // tiles stays complete, so the difference shows in where a tile lies and not in a missing or
    // doubled one.
    gm.players[1].idsInHand.push_back(gm.boneyardDominoes.back());
    gm.boneyardDominoes.pop_back();
    follower.OnResume();
    ASSERT_TRUE(follower.fault());
    EXPECT_NE(follower.fault()->find("seat 1's hand"), std::string::npos) << *follower.fault();
}

}  // namespace
