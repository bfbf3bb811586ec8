#include "platform/sdl/pacing.h"

#include <algorithm>

namespace plat::sdl {

FramePlan PlanNextFrame(const PacingInput& in) {
    FramePlan plan;
    // Room before the frame that should resume the next timed wait.
    const double headroom = in.nextDue - in.gameTime - kFrameSeconds;
    if (in.busy || !(headroom > kFrameSeconds)) return plan;
    plan.idle = true;
    plan.interval = std::max(kFrameSeconds, std::min(kIdleTickSeconds, headroom));
    plan.maxStep = std::min(kMaxIdleStep, headroom);
    return plan;
}

float StepFor(const FramePlan& plan, double elapsed) {
    return static_cast<float>(std::clamp(elapsed, 0.0, plan.maxStep));
}

PacingInput ReadPacing(Engine& engine) {
    PacingInput in;
    in.gameTime = engine.time();
    in.nextDue = engine.routines().NextDueTime();
    bool busy = engine.routines().AnyNextFrameWaiters() || engine.scenes().loadPending() ||
                engine.mainThread().Pending() > 0;
    if (Scene* s = engine.scenes().current()) {
        busy = busy || !s->started() || s->scheduler().AnyNextFrameWaiters();
        in.nextDue = std::min(in.nextDue, s->scheduler().NextDueTime());
    }
    in.busy = busy;
    return in;
}

}  // namespace plat::sdl
