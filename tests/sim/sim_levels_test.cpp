// The simulator at every level: whole matches under the invariant checks with saves and resumes
// cutting into Hard's searches, the wins it reports agreeing with the log, the opponents' level
// reaching the table and seat 0's Easy being the first-legal-move rule.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "base/json.h"
#include "sim/sim_table.h"
#include "support/sim_log.h"

namespace {

using support::LoggedRun;
using support::RunLogged;

// One pairing of levels: opponents sets the computer seats, while policy drives seat 0 and also
// decides whether the run must report decision times.
struct LevelCase {
    const char* name;
    int mode;
    int players;
    Level opponents;
    BotPolicy policy;
};

// GoogleTest finds this by argument-dependent lookup, so it stays in the namespace of LevelCase; a
// failure then shows the case's name.
void PrintTo(const LevelCase& c, std::ostream* os) {
    *os << c.name;
}

// The parameterised cases run as Levels/SimLevels, so the plain TEST below can use the suite name
// SimLevels without a clash.
class SimLevels : public testing::TestWithParam<LevelCase> {};

TEST_P(SimLevels, MatchesPassTheChecksAndTheWinsMatchTheLog) {
    const LevelCase& c = GetParam();
    sim::TableRunOptions opt;
    opt.mode = c.mode;
    opt.players = c.players;
    opt.opponents = c.opponents;
    opt.policy = c.policy;
    opt.matches = 2;
    opt.seed = 5;
    opt.check = true;
    opt.resumeEvery = 9;
    const LoggedRun run = RunLogged(opt);
    ASSERT_EQ(run.result.exitCode, 0);
    ASSERT_EQ(run.result.matches, 2);
    // Wins counted from the log alone: index 0 is seat 0's side, index 1 the opponents'. A
    // match_end with you 100 and opponent 60 adds to index 0; equal scores would add to index 1.
    std::array<long, 2> wins{0, 0};
    for (const base::Json& e : run.events)
        if (e["ev"] == "match_end") ++wins[e["you"].get<int>() > e["opponent"].get<int>() ? 0 : 1];
    EXPECT_EQ(run.result.wins, wins);
    EXPECT_GT(run.result.points[0] + run.result.points[1], 0);
    if (c.policy == BotPolicy::Medium || c.policy == BotPolicy::Hard) {
        EXPECT_FALSE(run.result.decisionSeconds.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Levels, SimLevels,
    testing::Values(LevelCase{"DrawMediumVsHard", 0, 2, Level::Hard, BotPolicy::Medium},
                    LevelCase{"BlockFourHard", 1, 4, Level::Hard, BotPolicy::Hard},
                    LevelCase{"AllFivesHardVsMedium", 2, 2, Level::Medium, BotPolicy::Hard},
                    LevelCase{"AllFivesFourMedium", 2, 4, Level::Medium, BotPolicy::Easy}));

// The log of one run with a fixed seed, so two calls differ only by mode, levels or policy. A
// partner also forces four seats; without one the default number of players stays.
std::vector<base::Json> Events(int mode, Level opponents, BotPolicy policy,
                               std::optional<Level> partner = std::nullopt) {
    sim::TableRunOptions opt;
    opt.mode = mode;
    if (partner) opt.players = 4;
    opt.partner = partner;
    opt.opponents = opponents;
    opt.policy = policy;
    opt.seed = 11;
    return RunLogged(opt).events;
}

TEST(SimLevels, TheOpponentsLevelChangesTheirPlayAndSeatZeroEasyIsTheFirstMove) {
    for (int mode : {0, 2}) {
        const std::vector<base::Json> easy = Events(mode, Level::Easy, BotPolicy::First);
        // Whole logs are compared, times included, so a single different move or delay makes them
        // unequal.
        EXPECT_EQ(Events(mode, Level::Easy, BotPolicy::Easy), easy) << "mode " << mode;
        EXPECT_NE(Events(mode, Level::Medium, BotPolicy::First), easy) << "mode " << mode;
        EXPECT_NE(Events(mode, Level::Hard, BotPolicy::First), easy) << "mode " << mode;
        // With four players, the partner's own level changes only what seat 1 does.
        const std::vector<base::Json> four =
            Events(mode, Level::Easy, BotPolicy::First, Level::Easy);
        EXPECT_NE(Events(mode, Level::Easy, BotPolicy::First, Level::Hard), four)
            << "mode " << mode;
    }
}

}  // namespace
