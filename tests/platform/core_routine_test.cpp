// Scheduler and routine behaviour: when steps run, when waits end, and that stopped routines
// are gone for good.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/routine.h"

namespace {

using plat::Routine;
using plat::RoutineId;
using plat::Scheduler;
using Log = std::vector<std::string>;

// Sets *flag when destroyed: shows that a routine's frame (and its locals) went away.
struct Guard {
    // Points at a variable of the test, which must still exist when the routine's frame is
    // destroyed.
    bool* flag;
    ~Guard() { *flag = true; }
};

// Suspends exactly frames times and logs one more entry on the way out: frames = 2 gives name0,
// name1, nameend. The name is taken by value so that it lives in the coroutine frame; a reference
// to the caller's temporary would dangle after the first suspension. The log is only pointed to
// and must outlive the routine.
Routine Steps(Log* log, std::string name, int frames) {
    for (int i = 0; i < frames; ++i) {
        log->push_back(name + std::to_string(i));
        co_await plat::next_frame();
    }
    log->push_back(name + "end");
}

Routine WaitThenMark(float seconds, bool* done) {
    co_await plat::wait_seconds(seconds);
    *done = true;
}

// Has no end of its own, so g is destroyed only when somebody else destroys the frame, through a
// stop or the scheduler's destructor.
Routine Guarded(bool* destroyed, int* resumes) {
    Guard g{destroyed};
    while (true) {
        co_await plat::next_frame();
        // Counts resumptions, not steps: the first step, run inside Start, suspends before it gets
        // here and leaves the count at 0.
        ++*resumes;
    }
}

TEST(Scheduler, FirstStepRunsInsideStartAndStopsAtFirstSuspension) {
    Scheduler s;
    Log log;
    Routine r = Steps(&log, "a", 2);
    EXPECT_TRUE(log.empty()) << "calling the coroutine must not run it";
    // Start takes the routine over by move and runs it up to its first co_await before returning,
    // which is why a0 is already logged on the next line.
    const RoutineId id = s.Start(std::move(r));
    EXPECT_EQ(log, (Log{"a0"}));
    EXPECT_TRUE(s.IsRunning(id));
    EXPECT_EQ(s.Count(), 1u);
}

TEST(Scheduler, RoutineThatNeverSuspendsFinishesInsideStart) {
    Scheduler s;
    Log log;
    // With frames = 0 the loop is skipped and no co_await is reached. The id is still a real one,
    // different from kNoRoutine, but it already names a finished routine.
    const RoutineId id = s.Start(Steps(&log, "a", 0));
    EXPECT_EQ(log, (Log{"aend"}));
    EXPECT_NE(id, plat::kNoRoutine);
    EXPECT_FALSE(s.IsRunning(id));
    EXPECT_EQ(s.Count(), 0u);
    // An empty Routine has nothing to run; Start reports that with kNoRoutine.
    EXPECT_EQ(s.Start(Routine{}), plat::kNoRoutine);
}

// Ticks are numbered from 1. A routine that suspends before Tick k (outside any Tick, like in
// a scene's Update) resumes at Tick k + 1; one that suspends inside Tick k resumes at k + 1.
TEST(Scheduler, NextFrameResumesOnceAFrameInStartOrder) {
    Scheduler s;
    Log log;
    s.Start(Steps(&log, "a", 3));
    s.Start(Steps(&log, "b", 1));
    s.Start(Steps(&log, "c", 2));
    EXPECT_EQ(log, (Log{"a0", "b0", "c0"}));
    log.clear();
    s.Tick(0.1);  // tick 1: they suspended before it, so not yet
    EXPECT_TRUE(log.empty());
    s.Tick(0.2);
    // b needs a single frame, so it ends here in its turn between a and c. Its ending must not
    // make the scheduler skip c or change the order.
    EXPECT_EQ(log, (Log{"a1", "bend", "c1"}));
    log.clear();
    s.Tick(0.3);
    EXPECT_EQ(log, (Log{"a2", "cend"}));
    log.clear();
    s.Tick(0.4);
    EXPECT_EQ(log, (Log{"aend"}));
    EXPECT_EQ(s.Count(), 0u);
}

// Calls Start while the scheduler is in the middle of a Tick. The entries around that call show
// that the child's first step runs nested inside it, before Start returns.
Routine Spawner(Scheduler* s, Log* log) {
    log->push_back("spawner0");
    co_await plat::next_frame();
    log->push_back("spawner1");
    s->Start(Steps(log, "child", 2));
    log->push_back("spawner1b");
    co_await plat::next_frame();
    log->push_back("spawner2");
}

TEST(Scheduler, RoutineStartedDuringTickRunsAtOnceAndWaitsForTheNextTick) {
    Scheduler s;
    Log log;
    s.Start(Spawner(&s, &log));
    s.Start(Steps(&log, "late", 3));
    // Resumes nobody, since both routines suspended before it. The spawning happens in the second
    // Tick, and the child, suspended inside that Tick, must not be resumed again by it.
    s.Tick(1);
    s.Tick(2);
    EXPECT_EQ(log, (Log{"spawner0", "late0", "spawner1", "child0", "spawner1b", "late1"}));
    log.clear();
    s.Tick(3);
    // The child came later than "late", so it runs after it.
    EXPECT_EQ(log, (Log{"spawner2", "late2", "child1"}));
}

// The expected frame is the first whole number of frames whose summed time reaches the wait,
// allowing for float rounding: 0.25 s at 0.1 s needs 2.5 frames and so ends on frame 3. Zero
// seconds still suspends and ends on Tick 1, earlier than a next_frame begun at the same moment,
// which would need Tick 2.
struct WaitCase {
    const char* name;
    float seconds;
    float dt;
    int frame;  // the Tick on which the wait ends
};

void PrintTo(const WaitCase& c, std::ostream* os) {
    *os << c.seconds << " s at " << c.dt << " s per frame";
}

class WaitSeconds : public ::testing::TestWithParam<WaitCase> {};

// The clock is accumulated the way the engine does it: a double adding float frame times.
TEST_P(WaitSeconds, EndsOnTheFrameThatReachesTheTime) {
    const WaitCase c = GetParam();
    Scheduler s;
    bool done = false;
    double now = 0;
    // Sets the clock before Start, because the wait begins during the routine's first step, inside
    // Start.
    s.SetTime(now);
    s.Start(WaitThenMark(c.seconds, &done));
    int frame = 0;
    // The limit of ten extra frames turns a wait that never ends into a failed comparison instead
    // of a test that hangs.
    while (!done && frame < c.frame + 10) {
        now += static_cast<double>(c.dt);
        s.Tick(now);
        ++frame;
    }
    EXPECT_EQ(frame, c.frame);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, WaitSeconds,
    ::testing::Values(
        WaitCase{"OneSecondAt60Fps", 1.0f, 1.0f / 60, 60},  // the 60th frame, not the 61st
        WaitCase{"OneSecondAt50Fps", 1.0f, 0.02f, 50},      // 0.02f is a hair below 0.02
        WaitCase{"ThreeTenthsInTenths", 0.3f, 0.1f, 3},     // 3 x 0.1f falls short of 0.3f by 7e-9
        WaitCase{"HalfSecondInTenths", 0.5f, 0.1f, 5},
        WaitCase{"TwentySecondsAt60Fps", 20.0f, 1.0f / 60, 1200},
        WaitCase{"QuarterSecondInTenths", 0.25f, 0.1f, 3},  // not whole frames: rounds up
        WaitCase{"ZeroSeconds", 0.0f, 0.1f, 1}),
    [](const auto& info) { return std::string(info.param.name); });

Routine FramesThenWait(Log* log) {
    co_await plat::next_frame();
    co_await plat::next_frame();
    log->push_back("waiting");
    co_await plat::wait_seconds(1.0f);
    log->push_back("waited");
}

TEST(Scheduler, WaitIsMeasuredFromTheSuspensionNotFromStart) {
    Scheduler s;
    Log log;
    s.SetTime(0);
    s.Start(FramesThenWait(&log));
    int tick = 0;
    int waitedAt = -1;
    // waitedAt keeps the Tick number itself, because the loop adds one to tick once more before it
    // sees that the wait is over.
    for (tick = 1; tick <= 100 && waitedAt < 0; ++tick) {
        s.Tick(tick * 0.25);
        if (!log.empty() && log.back() == "waited") waitedAt = tick;
    }
    // Started before tick 1, its two frames end at ticks 2 and 3; it starts the wait in tick 3
    // (time 0.75), so the wait is due at 1.75: tick 7, not tick 4 as a wait from Start would.
    EXPECT_EQ(waitedAt, 7);
}

TEST(Scheduler, StoppedRoutineIsDestroyedAndNeverResumes) {
    Scheduler s;
    bool destroyed = false;
    int resumes = 0;
    const RoutineId id = s.Start(Guarded(&destroyed, &resumes));
    // The routine suspended before this Tick, so it is not resumed until the second one. That
    // makes the count 1 and not 2 when it is stopped.
    s.Tick(1);
    s.Tick(2);
    EXPECT_EQ(resumes, 1);
    s.Stop(id);
    EXPECT_TRUE(destroyed) << "stopping must destroy the frame at once";
    EXPECT_FALSE(s.IsRunning(id));
    // Keeps ticking after the stop: a scheduler that still held the routine would raise the count
    // here, or resume a destroyed frame.
    for (int i = 3; i < 10; ++i) s.Tick(i);
    EXPECT_EQ(resumes, 1);
    s.Stop(id);  // stopping twice is harmless
    // An id that Start did not return in this test is ignored as well.
    s.Stop(12345);
}

TEST(Scheduler, StopAllAndDestructionRunTheLocalsDestructors) {
    // The flags and counters are declared outside the inner block because the scheduler's
    // destructor, at the end of that block, still writes d3 through the routine's Guard.
    bool d1 = false, d2 = false, d3 = false;
    int r1 = 0, r2 = 0, r3 = 0;
    {
        Scheduler s;
        s.Start(Guarded(&d1, &r1));
        s.Start(Guarded(&d2, &r2));
        s.StopAll();
        EXPECT_TRUE(d1);
        EXPECT_TRUE(d2);
        EXPECT_EQ(s.Count(), 0u);
        // Starting again after StopAll shows that the scheduler remains usable. This routine is
        // left running on purpose, so that destroying the scheduler has something to clean up.
        s.Start(Guarded(&d3, &r3));
    }
    EXPECT_TRUE(d3);
}

// Takes its own id through a pointer because Start returns the id only after the first step has
// run. By the time the routine resumes in Tick 2, the test has stored it. Stop does not cut the
// running step short: the code goes on to the next co_await, and nothing after that runs.
Routine StopsItself(Scheduler* s, RoutineId* self, Log* log) {
    co_await plat::next_frame();
    s->Stop(*self);
    log->push_back("after stop, same step");
    co_await plat::next_frame();
    log->push_back("never");
}

// The victim is started after this routine, so its id is not known yet when this one is created.
// The pointer is read in Tick 2, when the test has filled it in.
Routine Stopper(Scheduler* s, RoutineId* victim, Log* log) {
    co_await plat::next_frame();
    log->push_back("stopper");
    s->Stop(*victim);
    co_await plat::next_frame();
    log->push_back("stopper again");
}

TEST(Scheduler, StopsFromInsideARoutineTakeEffectAtOnce) {
    Scheduler s;
    Log log;
    RoutineId self = 0;
    self = s.Start(StopsItself(&s, &self, &log));
    RoutineId victim = 0;
    s.Start(Stopper(&s, &victim, &log));
    bool victimDestroyed = false;
    int victimResumes = 0;
    // Started last, so it comes after the stopper in the Tick and can be stopped before its own
    // turn.
    victim = s.Start(Guarded(&victimDestroyed, &victimResumes));
    s.Tick(1);
    s.Tick(2);
    // The self-stopper finishes its step; the victim, later in the same Tick, does not run.
    EXPECT_EQ(log, (Log{"after stop, same step", "stopper"}));
    EXPECT_FALSE(s.IsRunning(self));
    EXPECT_TRUE(victimDestroyed);
    EXPECT_EQ(victimResumes, 0);
    // The stopper itself was not stopped, so it resumes once more and finishes here. The remaining
    // Tick shows that neither stopped routine comes back.
    s.Tick(3);
    s.Tick(4);
    EXPECT_EQ(log, (Log{"after stop, same step", "stopper", "stopper again"}));
    EXPECT_EQ(s.Count(), 0u);
}

// StopAll includes the routine that calls it. As with a single stop, the current step still runs
// to its next co_await, so the log entry is written and the last line is never reached.
Routine StopsEverything(Scheduler* s, Log* log) {
    co_await plat::next_frame();
    s->StopAll();
    log->push_back("stopped all");
    co_await plat::next_frame();
    log->push_back("never");
}

TEST(Scheduler, StopAllFromInsideARoutine) {
    Scheduler s;
    Log log;
    bool before = false, after = false;
    int rb = 0, ra = 0;
    // The start order matters: this routine takes its turn before the StopAll in Tick 2, and the
    // one started last would take its turn after it. Hence one resume for the first and none for
    // the last.
    s.Start(Guarded(&before, &rb));
    s.Start(StopsEverything(&s, &log));
    s.Start(Guarded(&after, &ra));
    s.Tick(1);
    s.Tick(2);
    EXPECT_TRUE(before);
    EXPECT_TRUE(after);
    EXPECT_EQ(rb, 1) << "the earlier routine ran its step of this Tick";
    EXPECT_EQ(ra, 0);
    EXPECT_EQ(s.Count(), 0u);
    s.Tick(3);
    EXPECT_EQ(log, (Log{"stopped all"}));
}

// The Guard shows when this frame goes away, separately from the parent's. With frames = 0 it
// finishes without suspending.
Routine Child(Log* log, int frames, bool* destroyed) {
    Guard g{destroyed};
    for (int i = 0; i < frames; ++i) {
        log->push_back("child" + std::to_string(i));
        co_await plat::next_frame();
    }
    log->push_back("child end");
}

// Awaiting a Routine runs it as part of this one: while the child is suspended the parent is too,
// and the parent goes on when the child returns.
Routine Parent(Log* log, int childFrames, bool* childDestroyed) {
    log->push_back("parent before");
    co_await Child(log, childFrames, childDestroyed);
    log->push_back("parent after");
    co_await plat::next_frame();
    log->push_back("parent end");
}

TEST(Scheduler, AwaitedChildRunsInlineAndTheParentGoesOnAfterIt) {
    Scheduler s;
    Log log;
    bool childDestroyed = false;
    // The child suspends twice: child0 is logged inside Start and child1 in Tick 2. In Tick 3 the
    // child ends and the parent continues in the same step, so the handover costs no extra frame.
    s.Start(Parent(&log, 2, &childDestroyed));
    EXPECT_EQ(log, (Log{"parent before", "child0"}));
    s.Tick(1);
    s.Tick(2);
    EXPECT_EQ(log.back(), "child1");
    s.Tick(3);
    EXPECT_EQ(log, (Log{"parent before", "child0", "child1", "child end", "parent after"}));
    EXPECT_TRUE(childDestroyed) << "a finished child's frame is freed before the parent goes on";
    s.Tick(4);
    EXPECT_EQ(log.back(), "parent end");
    EXPECT_EQ(s.Count(), 0u);
}

TEST(Scheduler, ChildThatFinishesAtOnceDoesNotCostAFrame) {
    Scheduler s;
    Log log;
    bool childDestroyed = false;
    // With no frames to wait, the parent, the whole child and the parent's next part all run
    // inside Start, without a single Tick.
    s.Start(Parent(&log, 0, &childDestroyed));
    EXPECT_EQ(log, (Log{"parent before", "child end", "parent after"}));
}

Routine WaitingChild(bool* destroyed, bool* done) {
    Guard g{destroyed};
    co_await plat::wait_seconds(1.0f);
    *done = true;
}

// Both routines carry a Guard with a flag of its own, so a test can tell which of the two frames
// is gone.
Routine ParentOfWaiter(bool* parentDestroyed, bool* childDestroyed, bool* done) {
    Guard g{parentDestroyed};
    co_await WaitingChild(childDestroyed, done);
    co_await plat::next_frame();
}

TEST(Scheduler, StoppingAParentDestroysTheChildItAwaits) {
    Scheduler s;
    bool parentDestroyed = false, childDestroyed = false, done = false;
    const RoutineId id = s.Start(ParentOfWaiter(&parentDestroyed, &childDestroyed, &done));
    // Half a second into the child's wait of one second, so the stop finds the parent suspended on
    // the child and the child suspended on the clock.
    s.Tick(0.5);
    // Start gave out an id for the parent alone. Stopping it must also destroy the child's frame,
    // which the parent was awaiting.
    s.Stop(id);
    EXPECT_TRUE(childDestroyed);
    EXPECT_TRUE(parentDestroyed);
    // Time 2 is past the moment the child was due, so a wait left behind in the scheduler would
    // set done here.
    s.Tick(2);
    EXPECT_FALSE(done);
}

TEST(Scheduler, ChildWaitsUseTheSchedulersClock) {
    Scheduler s;
    bool parentDestroyed = false, childDestroyed = false, done = false;
    // A clock that does not start at zero shows where the child's wait is measured from: it is due
    // at 11. Counted from zero it would be due at 1 and would already end in the Tick at 10.5.
    s.SetTime(10);
    s.Start(ParentOfWaiter(&parentDestroyed, &childDestroyed, &done));
    s.Tick(10.5);
    EXPECT_FALSE(done);
    s.Tick(11);
    EXPECT_TRUE(done);
    EXPECT_TRUE(childDestroyed);
    EXPECT_FALSE(parentDestroyed) << "the parent still waits one frame";
    s.Tick(11.5);
    EXPECT_TRUE(parentDestroyed);
}

TEST(Routine, UnstartedRoutineIsFreedWithoutRunning) {
    Log log;
    bool destroyed = false;
    {
        Routine r = Child(&log, 1, &destroyed);
        // Moving hands the frame over and leaves the source empty, so the frame is freed once, by
        // the new owner, when the block ends.
        Routine moved = std::move(r);
        EXPECT_FALSE(r.valid());
        EXPECT_TRUE(moved.valid());
    }
    EXPECT_TRUE(log.empty());
    // The guard is constructed only when the body runs, so nothing was destroyed either.
    EXPECT_FALSE(destroyed);
}

}  // namespace
