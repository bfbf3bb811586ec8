/*
 * Works out the playing area for a screen and formats a finished run's counters as one line.
 * SummaryLine picks its head by the kind of run, then appends decision times and flow turns only
 * where the run has them.
 */
#include "sim/sim_run.h"

#include <algorithm>
#include <cstdio>

#include "platform/draw/window_layout.h"

namespace sim {

plat::Vec2 GameScreen(plat::Vec2 screen) {
    return plat::draw::ComputeWindowLayout(static_cast<int>(screen.x), static_cast<int>(screen.y),
                                           false)
        .gameSize();
}

std::string SummaryLine(const RunResult& r) {
    const double perSecond = r.wallSeconds > 0 ? static_cast<double>(r.hands) / r.wallSeconds : 0.0;
    char line[512];
    if (r.app)
        std::snprintf(line, sizeof line,
                      "matches %ld, hands %ld, frames %llu, wall %.3f s, %.1f hands/s; scenes %ld, "
                      "prompts %ld, ads shown %ld, settings opened %d, left mid-hand %d",
                      r.matches, r.hands, static_cast<unsigned long long>(r.frames), r.wallSeconds,
                      perSecond, r.scenes, r.prompts, r.adsShown, r.settingsOpened,
                      r.menuTripsMidHand);
    else
        std::snprintf(
            line, sizeof line,
            "matches %ld, hands %ld, frames %llu, wall %.3f s, %.1f hands/s; won %ld-%ld, "
            "points %ld-%ld",
            r.matches, r.hands, static_cast<unsigned long long>(r.frames), r.wallSeconds, perSecond,
            r.wins[0], r.wins[1], r.points[0], r.points[1]);
    // Copied out here because the same buffer is reused for the parts below.
    std::string out = line;
    if (!r.app && !r.decisionSeconds.empty()) {
        // Sorts a copy: the result is const and its times stay in the order they were taken.
        std::vector<double> t = r.decisionSeconds;
        std::sort(t.begin(), t.end());
        // Takes the element at rank q times the count, capped at the last. With 10 times, 0.5
        // gives index 5 and 0.99 gives 9.9, so index 9, the largest. The list must not be empty,
        // or size() - 1 wraps.
        const auto at = [&t](double q) {
            return t[std::min(t.size() - 1,
                              static_cast<size_t>(q * static_cast<double>(t.size())))];
        };
        std::snprintf(line, sizeof line, "; decisions %zu, median %.3f ms, p99 %.3f ms", t.size(),
                      1000 * at(0.5), 1000 * at(0.99));
        out += line;
    }
    // Zero turns are still printed; only the negative "not checked" value is left out.
    if (r.flowTurns >= 0) {
        std::snprintf(line, sizeof line, "; flow turns %ld", r.flowTurns);
        out += line;
    }
    out += "\n";
    return out;
}

}  // namespace sim
