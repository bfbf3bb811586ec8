#include "platform/sdl/pacing.h"

#include <algorithm>

namespace plat::sdl {

FramePlan PlanNextFrame(const PacingInput& in) {
    FramePlan plan;
    // Room before the frame that should resume the next timed wait.
    const double headroom = in.nextDue - in.gameTime - kFrameSeconds;
    if (in.busy || (in.frameWaiters && !in.still) || !(headroom > kFrameSeconds)) return plan;
    if (in.frameWaiters) {
        // Polling: steady short frames, so whatever the routine waits for shows up at once.
        plan.interval = std::min(kPollSeconds, headroom);
        return plan;
    }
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
    in.busy = engine.scenes().loadPending() || engine.mainThread().Pending() > 0;
    in.frameWaiters = engine.routines().AnyNextFrameWaiters();
    if (Scene* s = engine.scenes().current()) {
        in.busy = in.busy || !s->started();
        in.frameWaiters = in.frameWaiters || s->scheduler().AnyNextFrameWaiters();
        in.nextDue = std::min(in.nextDue, s->scheduler().NextDueTime());
    }
    return in;
}

}  // namespace plat::sdl
