#pragma once
// dominoes-sim --app: the whole app on the headless engine, started at the loading scene the
// way the desktop and web games start it, and driven only through its buttons and the back key
// by AppBot. The simulated ad SDK answers from its own thread; the loop lets it answer before
// every frame, so a run is the same for the same seed. Full-screen ads are closed after a
// moment, as a player would.
//
// Besides the table's events (sim_events.h) it logs
//   {"ev":"scene","n":N}                                          every scene load
//   {"ev":"ad","kind":"banner|interstitial|appopen","act":"request|load|show|close"}
//   {"ev":"prompt","kind":"rate|alert","button":"send|later|never|back"}

#include <cstdint>
#include <string>

#include "platform/base_names.h"
#include "sim/sim_events.h"
#include "sim/sim_run.h"
#include "sim/table_bot.h"

namespace sim {

struct AppRunOptions : RunOptions {
    int mode = -1;  // the mode the bot always picks; -1: any
};

// Runs the app until enough matches or hands are played, or a fault stops it. argv0 helps find
// the settings file (shell/settings.json above the program).
RunResult RunApp(const AppRunOptions& opt, const char* argv0);

}  // namespace sim
