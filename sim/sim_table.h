#pragma once
// dominoes-sim without --app: the table scene alone on the headless engine, hand after hand and
// match after match, seat 0 played by TableBot through synthetic touches and the other seats by
// the table's own opponents.
//
// With resumeEvery, at random moments (on average every resumeEvery seconds of game time) the app
// goes to the background, so the match is saved; the table is then reloaded at once with that
// record as the menu's resume would (the old table plays no further frame), and after the new
// table's first frame the board, hands, scores, hand number and turn are compared with the table
// that was saved; its pass flags and observations are compared as it rebuilt the hand, before its
// first turn. Any difference is printed and ends the run with exit code 1.

#include <cstdint>
#include <string>

#include "platform/base_names.h"
#include "sim/sim_events.h"
#include "sim/sim_run.h"
#include "sim/table_bot.h"

namespace sim {

struct TableRunOptions : RunOptions {
    int mode = 0;
    double resumeEvery = 0;  // 0: never save and resume
};

// Plays the table until enough matches or hands are played, or a fault stops it.
RunResult RunTable(const TableRunOptions& opt);

}  // namespace sim
