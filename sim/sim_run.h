#pragma once
// What one run of the simulator reports, whichever way it ran (the table alone or the whole app).

#include <cstdint>
#include <string>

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

// The one-line summary printed on stderr at the end of a run, newline included.
std::string SummaryLine(const RunResult& r);

}  // namespace sim
