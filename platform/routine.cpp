#include "platform/routine.h"

#include <exception>
#include <limits>
#include <vector>

namespace plat {

namespace {
// Waits compare scene times with this slack so float frame steps that add up to a wait end
// on the frame a person would count (60 steps of 1/60 s make one second).
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = other.handle_;
        other.handle_ = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

void Routine::promise_type::unhandled_exception() noexcept {
    std::terminate();
}

coro::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept {
    promise_type& p = h.promise();
    if (p.parent_) {
        p.root_->leaf_ = p.parent_;
        return p.parent_;
    }
    return coro::noop_coroutine();
}

coro::coroutine_handle<> Routine::ChildAwaiter::await_suspend(Handle parent) noexcept {
    promise_type& child = child_.handle_.promise();
    child.parent_ = parent;
    child.root_ = parent.promise().root_;
    child.root_->leaf_ = child_.handle_;
    return child_.handle_;
}

void NextFrameAwaiter::await_suspend(Routine::Handle h) noexcept {
    Routine::promise_type& root = *h.promise().root_;
    root.wait_ = Routine::Wait::NextFrame;
    const Scheduler* s = root.scheduler_;
    if (!s) return;
    // Suspended inside Tick k: due at k + 1. Suspended between Tick k and Tick k + 1 (in the
    // frame's Update, before its Tick): due at k + 2, the Tick of the following frame.
    root.dueTick_ = s->ticks_ + (s->inTick_ ? 1 : 2);
}

void WaitSecondsAwaiter::await_suspend(Routine::Handle h) noexcept {
    Routine::promise_type& root = *h.promise().root_;
    root.wait_ = Routine::Wait::Seconds;
    const Scheduler* s = root.scheduler_;
    root.dueTime_ = (s ? s->time_ : 0) + static_cast<double>(seconds);
}

Scheduler::~Scheduler() {
    // A destructor of a routine's local may start another routine; keep going until empty.
    while (!entries_.empty()) StopAll();
}

RoutineId Scheduler::Start(Routine r) {
    if (r.done()) return kNoRoutine;
    const RoutineId id = nextId_++;
    auto [it, inserted] = entries_.emplace(id, Entry{});
    it->second.routine = std::move(r);
    Routine::promise_type& root = it->second.routine.handle_.promise();
    root.scheduler_ = this;
    Step(it);
    return id;
}

void Scheduler::Step(std::map<RoutineId, Entry>::iterator it) {
    Entry& e = it->second;
    Routine::Handle rootHandle = e.routine.handle_;
    Routine::promise_type& root = rootHandle.promise();
    Routine::Handle frame = root.leaf_ ? root.leaf_ : rootHandle;
    root.wait_ = Routine::Wait::None;
    e.running = true;
    frame.resume();
    // A running entry is never erased, so the iterator is still good here.
    e.running = false;
    if (rootHandle.done() || e.stopRequested) {
        Routine finished = std::move(e.routine);
        entries_.erase(it);
        // `finished` destroys the frame here, after the map no longer holds it.
    }
}

void Scheduler::Stop(RoutineId id) {
    auto it = entries_.find(id);
    if (it == entries_.end()) return;
    if (it->second.running) {
        it->second.stopRequested = true;
        return;
    }
    Routine stopped = std::move(it->second.routine);
    entries_.erase(it);
}

void Scheduler::StopAll() {
    std::vector<RoutineId> ids;
    ids.reserve(entries_.size());
    for (const auto& [id, e] : entries_) ids.push_back(id);
    for (RoutineId id : ids) Stop(id);
}

bool Scheduler::Due(const Entry& e) const {
    if (e.running || e.stopRequested) return false;
    const Routine::promise_type& root = e.routine.handle_.promise();
    switch (root.wait_) {
        case Routine::Wait::NextFrame:
            return ticks_ >= root.dueTick_;
        case Routine::Wait::Seconds:
            return time_ + kTimeEpsilon >= root.dueTime_;
        case Routine::Wait::None:
            return false;
    }
    return false;
}

void Scheduler::Tick(double sceneTime) {
    time_ = sceneTime;
    ++ticks_;
    const bool outer = !inTick_;
    inTick_ = true;
    // Only routines that existed when the Tick began, each at most once, in start order. The
    // map is searched afresh after every step because a step may stop or start anything.
    const RoutineId last = nextId_ - 1;
    RoutineId cursor = 0;
    while (true) {
        auto it = entries_.upper_bound(cursor);
        if (it == entries_.end() || it->first > last) break;
        cursor = it->first;
        if (Due(it->second)) Step(it);
    }
    if (outer) inTick_ = false;
}

std::size_t Scheduler::Count() const {
    std::size_t n = 0;
    for (const auto& [id, e] : entries_)
        if (!e.stopRequested) ++n;
    return n;
}

bool Scheduler::IsRunning(RoutineId id) const {
    auto it = entries_.find(id);
    return it != entries_.end() && !it->second.stopRequested;
}

bool Scheduler::AnyNextFrameWaiters() const {
    for (const auto& [id, e] : entries_) {
        if (e.stopRequested || !e.routine.valid()) continue;
        if (e.routine.handle_.promise().wait_ == Routine::Wait::NextFrame) return true;
    }
    return false;
}

double Scheduler::NextDueTime() const {
    double due = std::numeric_limits<double>::infinity();
    for (const auto& [id, e] : entries_) {
        if (e.stopRequested || !e.routine.valid()) continue;
        const Routine::promise_type& root = e.routine.handle_.promise();
        if (root.wait_ == Routine::Wait::Seconds && root.dueTime_ < due) due = root.dueTime_;
    }
    return due;
}

}  // namespace plat
