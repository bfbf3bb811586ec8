#pragma once
// Frame-stepped routines: C++20 coroutines owned by a scene's Scheduler. A routine runs its
// first step inside Scheduler::Start, then suspends on `co_await next_frame()` or
// `co_await wait_seconds(s)`; the scheduler resumes it once per frame when its wait is due.
// Stopping a routine (or unloading its scene) destroys its frame, so the destructors of its
// locals run and it never resumes again. Waits read the scheduler's clock (the engine's scene
// time), never the wall clock, so a test or the simulator steps time exactly.
//
// A routine may `co_await` another Routine: the child runs inline at once and the parent goes
// on after the child has finished, however many frames that takes.
//
// Write routines as member functions or free functions taking what they need by value or by
// pointer; a capturing lambda coroutine called as a temporary leaves its captures dangling.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>

#include "platform/coro.h"

namespace plat {

class Scheduler;

// Identifies a started routine in its scheduler; 0 is never a routine.
using RoutineId = uint64_t;
inline constexpr RoutineId kNoRoutine = 0;

// A coroutine that suspends only on next_frame, wait_seconds or a child Routine. Move-only;
// owning: destroying a Routine that never reached a scheduler destroys its frame.
class Routine {
  public:
    class promise_type;
    using Handle = coro::coroutine_handle<promise_type>;

    // What the suspended routine waits for.
    enum class Wait : uint8_t { None, NextFrame, Seconds };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // True while this object owns a coroutine frame.
    bool valid() const { return static_cast<bool>(handle_); }
    // True when the coroutine has run to its end (or there is none).
    bool done() const { return !handle_ || handle_.done(); }

    // Coroutine frames of routines that exist right now, in the whole process (children
    // included). Between two scenes it must be zero but for the engine's own routines: the
    // simulator's --check uses it to catch a routine that outlives its scene.
    static std::size_t LiveFrames() { return liveFrames_.load(std::memory_order_relaxed); }

    // Awaiting a child routine: it runs inline, and the awaiting routine resumes after it ends.
    class ChildAwaiter;
    ChildAwaiter operator co_await() && noexcept;
    // Awaiting a named routine would leave it half-run and owned twice: move it in instead.
    void operator co_await() & = delete;

  private:
    friend class Scheduler;
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_{};
    inline static std::atomic<std::size_t> liveFrames_{0};
};

// The coroutine promise. The root routine (the one the scheduler owns) keeps the wait state
// and the innermost running child (leaf); children point at their parent and at the root.
class Routine::promise_type {
  public:
    promise_type() noexcept { liveFrames_.fetch_add(1, std::memory_order_relaxed); }
    ~promise_type() { liveFrames_.fetch_sub(1, std::memory_order_relaxed); }
    promise_type(const promise_type&) = delete;
    promise_type& operator=(const promise_type&) = delete;
    Routine get_return_object() noexcept { return Routine(Handle::from_promise(*this)); }
    // The first step runs when the scheduler starts the routine, not at the call.
    coro::suspend_always initial_suspend() noexcept { return {}; }
    // On its end a child hands control straight back to its parent.
    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        coro::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    // Routines do not use exceptions; one escaping is a bug.
    [[noreturn]] void unhandled_exception() noexcept;

  private:
    friend class Routine;
    friend class Scheduler;
    friend struct NextFrameAwaiter;
    friend struct WaitSecondsAwaiter;
    promise_type* root_ = this;
    Handle parent_{};
    Handle leaf_{};  // root only: innermost running frame; null means the root itself
    Scheduler* scheduler_ = nullptr;
    Wait wait_ = Wait::None;
    uint64_t dueTick_ = 0;
    double dueTime_ = 0;
};

class Routine::ChildAwaiter {
  public:
    explicit ChildAwaiter(Routine child) : child_(std::move(child)) {}
    bool await_ready() const noexcept { return child_.done(); }
    coro::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() noexcept {}

  private:
    Routine child_;
};

inline Routine::ChildAwaiter Routine::operator co_await() && noexcept {
    return ChildAwaiter(std::move(*this));
}

// `co_await next_frame()`: resumes on the first Tick after the one in which (or before which)
// the routine suspended.
struct NextFrameAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() noexcept {}
};
inline NextFrameAwaiter next_frame() {
    return {};
}

// `co_await wait_seconds(s)`: resumes on the first Tick whose scene time is at least the time
// of suspension + s (within 1e-6 s, so 60 steps of 1/60 s make one second).
struct WaitSecondsAwaiter {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() noexcept {}
};
inline WaitSecondsAwaiter wait_seconds(float seconds) {
    return {seconds};
}

// Owns the routines of one scene and resumes them once per frame in the order they were
// started. Safe against anything a routine does meanwhile: starting, stopping itself or others,
// stopping all.
class Scheduler {
  public:
    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
    ~Scheduler();

    // Runs the routine's first step now, inside this call, and keeps it if it suspended.
    // Returns its id (also when it already finished; IsRunning is then false); kNoRoutine for
    // an empty Routine.
    RoutineId Start(Routine r);
    // Destroys the routine's frame; it never resumes. A routine stopping itself ends at its
    // next suspension. Unknown ids are ignored.
    void Stop(RoutineId id);
    void StopAll();
    // One frame: sets the time and resumes, in start order, every routine whose wait is due.
    void Tick(double sceneTime);
    // Sets the clock waits are measured from without resuming anything (the engine sets it at
    // the start of each frame so routines started in Update read this frame's time).
    void SetTime(double sceneTime) { time_ = sceneTime; }
    double time() const { return time_; }
    // Number of Ticks so far.
    uint64_t tickCount() const { return ticks_; }

    // Routines kept and not stopped.
    std::size_t Count() const;
    bool IsRunning(RoutineId id) const;

    // For a backend that sleeps while nothing moves: whether a kept routine waits for the next
    // frame, and the scene time at which the earliest timed wait falls due (+infinity when no
    // routine waits for time).
    bool AnyNextFrameWaiters() const;
    double NextDueTime() const;

  private:
    friend struct NextFrameAwaiter;
    friend struct WaitSecondsAwaiter;
    struct Entry {
        Routine routine;
        bool running = false;
        bool stopRequested = false;
    };
    void Step(std::map<RoutineId, Entry>::iterator it);
    bool Due(const Entry& e) const;

    std::map<RoutineId, Entry> entries_;  // ids grow, so the map iterates in start order
    RoutineId nextId_ = 1;
    double time_ = 0;
    uint64_t ticks_ = 0;
    bool inTick_ = false;
};

}  // namespace plat
