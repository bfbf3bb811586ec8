#pragma once
// What one run of the simulator reports, whichever way it ran (the table alone or the whole app).

#include <cstdint>
#include <string>

#include "base/math.h"

namespace sim {

struct RunResult {
    // 0; 1 at a touch-play fault, a failed check, a resume that changed the table or a stall.
    int exitCode = 0;
    long matches = 0;
    long hands = 0;
    uint64_t frames = 0;
    double wallSeconds = 0;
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
