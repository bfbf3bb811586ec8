// The simulator's table run: what its event log and totals report must be what the table did.
#include "sim/sim_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "base/json.h"
#include "support/sim_log.h"

namespace {

using support::LoggedRun;
using support::RunLogged;

struct ResumeCase {
    const char* name;
    int mode;
    int players;
    float dt;
    uint64_t seed;
    long matches;
    double resumeEvery;  // seconds
};

void PrintTo(const ResumeCase& c, std::ostream* os) {
    *os << c.name;
}

class ResumeEveryTest : public ::testing::TestWithParam<ResumeCase> {};

// A resume saves the table, reloads it from the record and compares the two. The old table must
// play no frame in between: whatever it did there would be rolled back by the resume and then
// happen again, so the log and the totals would show a hand or a match ending twice.
TEST_P(ResumeEveryTest, ResumesAtOnceAndEachHandEndsOnce) {
    const ResumeCase& c = GetParam();
    sim::TableRunOptions opt;
    opt.mode = c.mode;
    opt.players = c.players;
    opt.dt = c.dt;
    opt.seed = c.seed;
    opt.matches = c.matches;
    opt.resumeEvery = c.resumeEvery;
    opt.check = true;
    const LoggedRun run = RunLogged(opt);
    ASSERT_EQ(run.result.exitCode, 0);
    ASSERT_EQ(run.result.matches, c.matches);

    int resumes = 0, lateResumes = 0;
    std::string firstLate;
    double savedAt = -1;  // the game time of the save not yet resumed; -1: none
    int lastHand = 0;     // the last hand number that ended in the match being played
    std::vector<std::string> handsEndedTwice;
    long handsEnded = 0;
    for (const base::Json& e : run.events) {
        const std::string ev = e["ev"];
        const double t = e["t"];
        if (ev == "save") {
            savedAt = t;
        } else if (ev == "resume") {
            ASSERT_GE(savedAt, 0) << "a resume without a save at t=" << t;
            // The resumed table starts in the frame after the save.
            if (std::abs(t - savedAt - c.dt) > c.dt / 4 && lateResumes++ == 0)
                firstLate =
                    "saved at t=" + std::to_string(savedAt) + ", resumed at t=" + std::to_string(t);
            savedAt = -1;
            ++resumes;
        } else if (ev == "hand_end") {
            const int hand = e["hand"];
            if (hand != lastHand + 1)
                handsEndedTwice.push_back("hand " + std::to_string(hand) + " after hand " +
                                          std::to_string(lastHand) + " at t=" + std::to_string(t));
            lastHand = hand;
            ++handsEnded;
        } else if (ev == "match_end") {
            lastHand = 0;
        }
    }
    EXPECT_GT(resumes, 3) << "the case should resume often";
    EXPECT_EQ(lateResumes, 0) << "of " << resumes << " resumes; the first " << firstLate;
    EXPECT_EQ(handsEndedTwice, std::vector<std::string>{}) << "hands that ended out of turn";
    EXPECT_EQ(run.result.hands, handsEnded - static_cast<long>(handsEndedTwice.size()))
        << "the totals count a hand twice";
}

INSTANTIATE_TEST_SUITE_P(
    Tables, ResumeEveryTest,
    ::testing::Values(ResumeCase{"DrawTwoSeatsOneSecondFrames", 0, 2, 1.0f, 1, 3, 6},
                      ResumeCase{"BlockFourSeatsOneSecondFrames", 1, 4, 1.0f, 2, 2, 6},
                      ResumeCase{"AllFivesTwoSeatsOneSecondFrames", 2, 2, 1.0f, 3, 2, 6},
                      ResumeCase{"AllFivesFourSeatsSixtiethFrames", 2, 4, 1.0f / 60.0f, 4, 1, 5}),
    [](const auto& info) { return std::string(info.param.name); });

struct PassResumeCase {
    const char* name;
    int mode;
    int players;
    Level opponents;
    uint64_t seed;
};

void PrintTo(const PassResumeCase& c, std::ostream* os) {
    *os << c.name;
}

class ResumeDuringPassTest : public ::testing::TestWithParam<PassResumeCase> {};

// Saves land in the pauses after passes too. A resume there goes on from the pass: no seat is
// seen to pass, be resumed, and pass again with nothing played in between, and the comparison
// of each resumed table (pass flags and observations included) finds no difference.
TEST_P(ResumeDuringPassTest, NoSeatPassesTwiceAroundAResume) {
    const PassResumeCase& c = GetParam();
    sim::TableRunOptions opt;
    opt.mode = c.mode;
    opt.players = c.players;
    opt.opponents = c.opponents;
    opt.policy = BotPolicy::Random;
    opt.seed = c.seed;
    opt.matches = 4;
    opt.resumeEvery = 3;
    opt.check = true;
    const LoggedRun run = RunLogged(opt);
    EXPECT_EQ(run.result.exitCode, 0);

    int resumesAfterPasses = 0;
    std::vector<std::string> repeated;
    std::optional<base::Json> lastTurnEvent;  // the last lay, draw or pass
    bool resumedSince = false;
    for (const base::Json& e : run.events) {
        const std::string ev = e["ev"];
        if (ev == "resume") {
            if (lastTurnEvent && (*lastTurnEvent)["ev"] == "pass") ++resumesAfterPasses;
            resumedSince = true;
        } else if (ev == "hand" || ev == "hand_end") {
            lastTurnEvent.reset();
            resumedSince = false;
        } else if (ev == "lay" || ev == "draw" || ev == "pass") {
            if (resumedSince && ev == "pass" && lastTurnEvent && (*lastTurnEvent)["ev"] == "pass" &&
                (*lastTurnEvent)["seat"] == e["seat"])
                repeated.push_back("seat " + base::Compact(e["seat"]) +
                                   " at t=" + base::Compact(e["t"]));
            lastTurnEvent = e;
            resumedSince = false;
        }
    }
    EXPECT_GT(resumesAfterPasses, 3) << "the case should save during passes";
    EXPECT_EQ(repeated, std::vector<std::string>{}) << "passes repeated after a resume";
}

INSTANTIATE_TEST_SUITE_P(
    Tables, ResumeDuringPassTest,
    ::testing::Values(PassResumeCase{"BlockTwoSeatsMedium", 1, 2, Level::Medium, 11},
                      PassResumeCase{"BlockFourSeatsEasy", 1, 4, Level::Easy, 2},
                      PassResumeCase{"DrawFourSeatsMedium", 0, 4, Level::Medium, 5}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
