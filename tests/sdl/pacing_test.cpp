// Frame pacing: the scheduler's read-only queries, the plan for the next frame, and a loop on a
// simulated clock showing that an idle table sleeps and that a timed wait still resumes on an
// ordinary frame.
#include "platform/sdl/pacing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "platform/engine.h"
#include "platform/routine.h"

namespace plat::sdl {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

Routine WaitFrames(int frames) {
    for (int i = 0; i < frames; ++i) co_await next_frame();
}

Routine WaitSeconds(float s) {
    co_await wait_seconds(s);
}

TEST(SchedulerQueries, SeeNextFrameAndTimedWaits) {
    Scheduler s;
    s.SetTime(2.0);
    EXPECT_FALSE(s.AnyNextFrameWaiters());
    EXPECT_EQ(s.NextDueTime(), kInf);

    const RoutineId late = s.Start(WaitSeconds(3.0f));
    const RoutineId soon = s.Start(WaitSeconds(1.5f));
    EXPECT_FALSE(s.AnyNextFrameWaiters());
    EXPECT_DOUBLE_EQ(s.NextDueTime(), 3.5);

    // A stopped routine no longer counts.
    s.Stop(soon);
    EXPECT_DOUBLE_EQ(s.NextDueTime(), 5.0);

    const RoutineId frames = s.Start(WaitFrames(2));
    EXPECT_TRUE(s.AnyNextFrameWaiters());
    // Started between ticks, its first wait ends on the second tick; the next on the third.
    for (double t : {2.1, 2.2}) {
        s.Tick(t);
        EXPECT_TRUE(s.AnyNextFrameWaiters());
    }
    s.Tick(2.3);
    // It ran out of frames to wait and ended.
    EXPECT_FALSE(s.IsRunning(frames));
    EXPECT_FALSE(s.AnyNextFrameWaiters());

    s.Tick(5.0);
    EXPECT_FALSE(s.IsRunning(late));
    EXPECT_EQ(s.NextDueTime(), kInf);
}

struct PlanCase {
    const char* name;
    PacingInput in;
    bool idle;
    double interval, maxStep;
};

class PlanCases : public ::testing::TestWithParam<PlanCase> {};

TEST_P(PlanCases, NextFrame) {
    const PlanCase& c = GetParam();
    const FramePlan p = PlanNextFrame(c.in);
    EXPECT_EQ(p.idle, c.idle);
    EXPECT_NEAR(p.interval, c.interval, 1e-9);
    EXPECT_NEAR(p.maxStep, c.maxStep, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Pacing, PlanCases,
    ::testing::Values(
        PlanCase{"busy", {10, kInf, true}, false, kFrameSeconds, kMaxStep},
        // Busy wins over a far wait.
        PlanCase{"busy_with_wait", {10, 20, true}, false, kFrameSeconds, kMaxStep},
        // A routine waiting for the next frame while the picture changes: full rate.
        PlanCase{"moving", {10, kInf, false, true, false}, false, kFrameSeconds, kMaxStep},
        // The same over a picture that has stayed still: polling frames, not sleep.
        PlanCase{"polling", {10, kInf, false, true, true}, false, kPollSeconds, kMaxStep},
        // A still picture without frame waiters is no reason to wake: sleep.
        PlanCase{"still", {10, kInf, false, false, true}, true, kIdleTickSeconds, kMaxIdleStep},
        // Nothing at all: a few idle ticks a second, each free to catch up the real time.
        PlanCase{"nothing", {10, kInf, false}, true, kIdleTickSeconds, kMaxIdleStep},
        // A wait due in 0.1 s: sleep until one frame before it, and step no further.
        PlanCase{"wait_soon", {10, 10.1, false}, true, 0.1 - kFrameSeconds, 0.1 - kFrameSeconds},
        // A wait due in 3 s: idle ticks, each at most a second of game time.
        PlanCase{"wait_far", {10, 13, false}, true, kIdleTickSeconds, kMaxIdleStep},
        // Due within two frames: ordinary frames until it has resumed.
        PlanCase{"wait_due", {10, 10 + 1.5 * kFrameSeconds, false}, false, kFrameSeconds, kMaxStep},
        // Overdue (resumes on the next frame).
        PlanCase{"overdue", {10, 9, false}, false, kFrameSeconds, kMaxStep}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Pacing, StepClampsToThePlan) {
    FramePlan busy;
    EXPECT_FLOAT_EQ(StepFor(busy, 1.0 / 60), 1.0f / 60);
    EXPECT_FLOAT_EQ(StepFor(busy, 2.0), static_cast<float>(kMaxStep));  // after a stall
    EXPECT_FLOAT_EQ(StepFor(busy, -0.5), 0.0f);                         // a clock that went back
    const FramePlan idle = PlanNextFrame({0, 0.5, false});
    EXPECT_LT(StepFor(idle, 10.0), 0.5f);
}

// A scene whose routine waits a second, then animates for a while frame by frame, recording
// the frame time it sees on each step.
class PacedScene : public Scene {
  public:
    std::vector<float>* steps = nullptr;
    void Start() override { StartRoutine(Run(&engine(), steps)); }
    static Routine Run(Engine* e, std::vector<float>* steps) {
        co_await wait_seconds(1.0f);
        for (int i = 0; i < 20; ++i) {
            steps->push_back(e->deltaTime());
            co_await next_frame();
        }
    }
};

TEST(Pacing, IdleWaitSleepsAndTheResumingFrameIsOrdinary) {
    Engine engine({540, 960});
    std::vector<float> steps;
    engine.scenes().RegisterScene(1, [&] {
        auto s = std::make_unique<PacedScene>();
        s->steps = &steps;
        return s;
    });
    engine.scenes().LoadScene(1);

    // The desktop loop on a simulated clock: each frame begins when the plan says and takes
    // no time itself.
    double real = 0, last = 0;
    FramePlan plan;
    int frames = 0, idleFrames = 0;
    while (real < 3.0) {
        real = last + plan.interval;
        const float dt = StepFor(plan, real - last);
        last = real;
        engine.Frame(dt, real);
        ++frames;
        if (plan.idle) ++idleFrames;
        plan = PlanNextFrame(ReadPacing(engine));
    }
    ASSERT_EQ(steps.size(), 20u);
    // The step that resumed the wait, and every animation step after it, is about 1/60 s.
    for (float s : steps) EXPECT_NEAR(s, kFrameSeconds, 1e-6) << "frame time " << s;
    // The second of waiting took a handful of idle frames, not sixty; the animation got one
    // frame per step; the idle rest of the run ticks four times a second.
    EXPECT_GE(idleFrames, 4);
    EXPECT_LE(frames, 2 + 8 + 20 + 10);
    // Game time kept up with the real time.
    EXPECT_NEAR(engine.time(), real, 0.3);
}

TEST(Pacing, EngineStatesThatNeedTheNextFrame) {
    Engine engine({540, 960});
    engine.scenes().RegisterScene(1, [] { return std::make_unique<Scene>(); });
    EXPECT_FALSE(ReadPacing(engine).busy);

    engine.scenes().LoadScene(1);
    EXPECT_TRUE(ReadPacing(engine).busy) << "a scene load is pending";
    engine.scenes().ApplyPendingLoad();
    EXPECT_TRUE(ReadPacing(engine).busy) << "the new scene has not started";
    engine.Frame(1.0f / 60, 0);
    EXPECT_FALSE(ReadPacing(engine).busy);

    engine.RunOnMainThread([] {});
    EXPECT_TRUE(ReadPacing(engine).busy) << "an action posted from another thread waits";
    engine.Frame(1.0f / 60, 0);
    EXPECT_FALSE(ReadPacing(engine).busy);

    // The engine's own long-lived routines count as well as the scene's.
    engine.routines().Start(WaitSeconds(5.0f));
    EXPECT_NEAR(ReadPacing(engine).nextDue, engine.time() + 5.0, 1e-6);
    engine.scenes().current()->StartRoutine(WaitSeconds(2.0f));
    EXPECT_NEAR(ReadPacing(engine).nextDue, engine.time() + 2.0, 1e-6);
    EXPECT_FALSE(ReadPacing(engine).frameWaiters);
    engine.routines().Start(WaitFrames(3));
    EXPECT_TRUE(ReadPacing(engine).frameWaiters);
    EXPECT_FALSE(ReadPacing(engine).busy);
    engine.scenes().current()->StartRoutine(WaitFrames(3));
    EXPECT_TRUE(ReadPacing(engine).frameWaiters);
}

}  // namespace
}  // namespace plat::sdl
