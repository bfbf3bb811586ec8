#pragma once
// What one run of the simulator reports, whichever way it ran (the table alone or the whole app).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "match/level.h"
#include "match/levels.h"
#include "platform/base_names.h"
#include "sim/sim_events.h"
#include "sim/table_bot.h"

namespace sim {

// What both runs take: the table alone and the whole app.
struct RunOptions {
    int players = 2;
    long matches = 1;
    long hands = -1;  // stop after this many hands in all; -1: no limit
    uint64_t seed = 1;
    BotPolicy policy = BotPolicy::First;
    Level opponents = Level::Easy;  // the computer seats' level (the table alone)
    std::optional<Level> partner;   // with four players, seat 1's level if not the opponents'
    int hardBudget = levels::kHardBudget;  // Hard's play-outs per move, at every seat
    std::string decisionLog;  // when set, seat 0's decision times go there (ms, a line each)
    float dt = 1.0f / 60.0f;
    // Pixels; a screen wider than 3:4 is played in a 3:4 column (GameScreen).
    plat::Vec2 screen{1080, 1920};
    bool events = false;
    EventSink eventSink;    // empty: stdout
    bool check = false;     // verify the invariants after every frame (sim_check.h)
    std::string prefsPath;  // empty: a store in memory
};

struct RunResult {
    // 0; 1 at a touch-play fault, a failed check, a resume that changed the table or a stall.
    int exitCode = 0;
    long matches = 0;
    long hands = 0;
    uint64_t frames = 0;
    double wallSeconds = 0;
    // Matches won and points scored (hand awards and All Fives counts) by each side: [0] seat
    // 0's, [1] the opposing side.
    std::array<long, 2> wins{0, 0};
    std::array<long, 2> points{0, 0};
    // With --check: the lays, draws and passes replayed through the match flow; -1 without.
    long flowTurns = -1;
    // The processor time of each decision of seat 0's bot at a level policy, in seconds.
    std::vector<double> decisionSeconds;
    // The whole app only.
    bool app = false;
    long scenes = 0;
    long prompts = 0;
    long adsShown = 0;
    int settingsOpened = 0;
    int menuTripsMidHand = 0;
};

// The part of a screen of that many pixels the game is played on: all of a portrait screen, and
// of a wider one the 3:4 portrait column in its middle, as the desktop and web games lay out a
// window. The table's layout is made for portrait screens; a landscape one would squeeze its
// hands to nothing.
plat::Vec2 GameScreen(plat::Vec2 screen);

// The one-line summary printed on stderr at the end of a run, newline included.
std::string SummaryLine(const RunResult& r);

}  // namespace sim
