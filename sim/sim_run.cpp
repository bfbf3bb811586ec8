#include "sim/sim_run.h"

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
                      "prompts %ld, ads shown %ld, settings opened %d, left mid-hand %d\n",
                      r.matches, r.hands, static_cast<unsigned long long>(r.frames), r.wallSeconds,
                      perSecond, r.scenes, r.prompts, r.adsShown, r.settingsOpened,
                      r.menuTripsMidHand);
    else
        std::snprintf(line, sizeof line,
                      "matches %ld, hands %ld, frames %llu, wall %.3f s, %.1f hands/s\n", r.matches,
                      r.hands, static_cast<unsigned long long>(r.frames), r.wallSeconds, perSecond);
    return line;
}

}  // namespace sim
