/*
 * Simulates an ad SDK in process, with one worker thread that runs tasks from a time-ordered heap.
 * Calls on the SDK and its ads are written to a log and scheduled as tasks; the worker later
 * invokes the caller's callbacks, so these arrive on the worker thread unless the receiver passes
 * them on through RunOnMainThread. Load outcomes and delays are read when a load is requested, so
 * SetLoadBehaviour must come before the load it is meant to affect. The SDK object owns the shared
 * core, while ads refer to it weakly and do nothing much once it is gone.
 */
#include "platform/ads.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>

namespace plat {

// The switch has no default, so a value outside the enumerators reaches the final return and
// yields "Unknown".
const char* AppStateName(AppState state) {
    switch (state) {
        case AppState::Foreground:
            return "Foreground";
        case AppState::Background:
            return "Background";
    }
    return "Unknown";
}

const char* AdKindName(AdKind kind) {
    switch (kind) {
        case AdKind::Banner:
            return "Banner";
        case AdKind::Interstitial:
            return "Interstitial";
        case AdKind::AppOpen:
            return "AppOpen";
    }
    return "Unknown";
}

namespace {

using SteadyClock = std::chrono::steady_clock;

// What the core needs of a full-screen ad on screen: to tell it the player closed it.
class ClosableAd {
  public:
    // Virtual because the core keeps the ad on screen through this base, whatever kind of ad it
    // is.
    virtual ~ClosableAd() = default;
    virtual void DeliverClosed() = 0;
};

}  // namespace

// Shared by the SDK object, its worker and the ads it handed out (which hold it weakly).
struct SimulatedAdSdk::Core {
    struct Task {
        SteadyClock::time_point due;
        uint64_t seq;  // keeps tasks due at the same moment in the order they were made
        std::function<void()> run;
    };
    // The standard heap functions put the greatest element in front, so ordering by "later" brings
    // the soonest task there. Of tasks due at 30, 10 and 10 with seq 0, 1 and 2, the one with seq
    // 1 runs first.
    static bool Later(const Task& a, const Task& b) {
        return a.due != b.due ? a.due > b.due : a.seq > b.seq;
    }

    explicit Core(MainThreadQueue& queue) : mainThread(&queue) {}

    // Caller holds mutex.
    void ScheduleLocked(int delayMs, std::function<void()> run) {
        // A negative delay counts as 0. The due time is fixed here, so time spent running earlier
        // tasks is not added to it.
        tasks.push_back({SteadyClock::now() + std::chrono::milliseconds(std::max(0, delayMs)),
                         nextSeq++, std::move(run)});
        std::push_heap(tasks.begin(), tasks.end(), Later);
        // The worker may be sleeping until a later due time, so it has to wake and look at the
        // front of the heap again.
        wake.notify_all();
    }
    void Schedule(int delayMs, std::function<void()> run) {
        std::lock_guard lock(mutex);
        ScheduleLocked(delayMs, std::move(run));
    }
    void Log(std::string line) {
        std::lock_guard lock(mutex);
        LogLocked(std::move(line));
    }
    // Caller holds mutex.
    void LogLocked(std::string line) {
        ++callCount;
        // The tally takes the line before the move below empties it. It keeps counting after old
        // lines have dropped out of callLog, which is limited in length.
        ++callTally[line];
        if (callLog.size() >= SimulatedAdSdk::kCallLogLimit) callLog.pop_front();
        callLog.push_back(std::move(line));
    }
    LoadBehaviour Behaviour(AdKind kind) {
        std::lock_guard lock(mutex);
        // The kind is used directly as an index, so the AdKind values must stay within 0 to 2, the
        // size of the array.
        return behaviour[static_cast<std::size_t>(kind)];
    }
    static AdError ErrorOf(const LoadBehaviour& b) {
        return AdError{3, b.message.empty() ? std::string("No fill.") : b.message};
    }

    // Runs until stop is set, holding the mutex except while waiting or running a task. Tasks
    // still queued at that point are not run; the destructor drops them.
    void WorkerLoop() {
        std::unique_lock lock(mutex);
        while (!stop) {
            if (tasks.empty()) {
                idle.notify_all();
                wake.wait(lock, [this] { return stop || !tasks.empty(); });
                continue;
            }
            const auto due = tasks.front().due;
            if (SteadyClock::now() < due) {
                // Wakes at the due time, on a new task or on stop. The loop then starts over
                // instead of assuming which one it was, because a sooner task may now be in front.
                wake.wait_until(lock, due);
                continue;
            }
            std::pop_heap(tasks.begin(), tasks.end(), Later);
            std::function<void()> run = std::move(tasks.back().run);
            tasks.pop_back();
            // The task has already left the heap, so this flag is what keeps WaitIdle from
            // reporting idle while the callback is still at work.
            running = true;
            // Callbacks run unlocked because they may call the SDK again, and those calls take
            // this same non-recursive mutex.
            lock.unlock();
            run();
            run = nullptr;  // captures go before the lock is taken again
            lock.lock();
            running = false;
        }
    }

    // Set once by the constructor, so RunOnMainThread reads it without the lock.
    MainThreadQueue* mainThread;
    // Guards the heap, the log, the settings and the ad on screen. Methods ending in Locked expect
    // it to be held already and would deadlock if they took it themselves.
    mutable std::mutex mutex;
    std::condition_variable wake;          // the worker: a task came or stop
    mutable std::condition_variable idle;  // WaitIdle: the worker ran out of due tasks
    std::vector<Task> tasks;               // a heap, soonest first
    uint64_t nextSeq = 0;
    bool stop = false;
    bool running = false;

    std::deque<std::string> callLog;                    // the latest calls, oldest first
    std::map<std::string, int, std::less<>> callTally;  // every call since the start, by line
    std::size_t callCount = 0;
    LoadBehaviour behaviour[3];
    int initDelayMs = 0;
    bool pauseOnFullScreen = false;
    RequestConfiguration configuration;
    std::function<void(AppState)> appStateListener;
    std::vector<std::function<void()>> unanswered;  // loads set never to answer, kept to the end
    std::shared_ptr<ClosableAd> showing;            // the full-screen ad on screen
};

namespace {

using Core = SimulatedAdSdk::Core;

// A banner whose own mutex guards its events and flags. That mutex is released before the core's
// is taken, so the two are not held together and cannot deadlock by order.
class SimBanner final : public BannerView, public std::enable_shared_from_this<SimBanner> {
  public:
    SimBanner(std::weak_ptr<Core> core, std::string unitId, AdSize size, AdPosition position)
        : core_(std::move(core)), unitId_(std::move(unitId)), size_(size), position_(position) {}

    void SetEvents(BannerEvents events) override {
        std::lock_guard lock(mutex_);
        events_ = std::move(events);
    }
    void LoadAd(const AdRequest&) override {
        const auto core = core_.lock();
        if (!core || Destroyed()) return;
        core->Log("LoadBanner " + unitId_);
        const LoadBehaviour b = core->Behaviour(AdKind::Banner);
        // The load stays in the log, but no task is made and neither event fires.
        if (b.outcome == LoadOutcome::NeverAnswer) return;
        // The task holds a strong reference, so the banner outlives its caller's pointer until the
        // answer is delivered. The behaviour is copied, so later settings do not change this load.
        core->Schedule(b.delayMs, [self = shared_from_this(), b] { self->DeliverLoad(b); });
    }
    void Show() override { SetVisible(true, "ShowBanner"); }
    void Hide() override { SetVisible(false, "HideBanner"); }
    void Destroy() override {
        {
            std::lock_guard lock(mutex_);
            // A repeated Destroy ends here and is not logged again.
            if (destroyed_) return;
            destroyed_ = true;
            visible_ = false;
        }
        if (const auto core = core_.lock()) core->Log("DestroyBanner");
    }
    AdSize size() const override { return size_; }
    AdPosition position() const override { return position_; }

  private:
    bool Destroyed() const {
        std::lock_guard lock(mutex_);
        return destroyed_;
    }
    void SetVisible(bool visible, const char* call) {
        const auto core = core_.lock();
        if (!core) return;
        {
            std::lock_guard lock(mutex_);
            // A show or hide after Destroy changes nothing and leaves no line in the log.
            if (destroyed_) return;
            visible_ = visible;
        }
        core->Log(call);
    }
    // Worker thread.
    void DeliverLoad(const LoadBehaviour& b) {
        BannerEvents events;
        {
            std::lock_guard lock(mutex_);
            // The banner may have been destroyed during the load delay; its events then stay
            // silent.
            if (destroyed_) return;
            if (b.outcome == LoadOutcome::Succeed) visible_ = true;  // shows itself when loaded
            // Events are copied so that they can be called without the lock; a handler may then
            // call Show, Destroy or SetEvents on this banner. The set used is the one in place at
            // delivery, not at the request.
            events = events_;
        }
        if (b.outcome == LoadOutcome::Succeed) {
            if (events.loaded) events.loaded();
        } else if (events.loadFailed) {
            events.loadFailed(Core::ErrorOf(b));
        }
    }

    std::weak_ptr<Core> core_;
    const std::string unitId_;
    const AdSize size_;
    const AdPosition position_;
    mutable std::mutex mutex_;
    BannerEvents events_;
    bool destroyed_ = false;
    bool visible_ = false;
};

// An interstitial or app-open ad; name is "Interstitial" or "AppOpen" for the call log.
template <class Base>
class SimFullScreenAd final : public Base,
                              public ClosableAd,
                              public std::enable_shared_from_this<SimFullScreenAd<Base>> {
  public:
    SimFullScreenAd(std::weak_ptr<Core> core, const char* name)
        : core_(std::move(core)), name_(name) {}

    void SetEvents(FullScreenEvents events) override {
        std::lock_guard lock(mutex_);
        events_ = std::move(events);
    }
    bool CanShowAd() const override {
        std::lock_guard lock(mutex_);
        return !shown_ && !destroyed_;
    }
    // Each ad can be shown once. A valid show records the ad in the core and schedules the opened
    // event; a repeated show, or one after Destroy, schedules a failure instead. Both are logged,
    // unlike a banner's calls after Destroy.
    void Show() override {
        const auto core = core_.lock();
        if (!core) return;
        core->Log(std::string("Show") + name_);
        bool ok;
        {
            std::lock_guard lock(mutex_);
            ok = !shown_ && !destroyed_;
            // Testing and setting under one lock lets just one of two simultaneous calls win.
            if (ok) shown_ = true;
        }
        auto self = this->shared_from_this();
        // Taken only after mutex_ is released. Recording the ad and queueing its opened event
        // under one lock means a CloseFullScreenAd from another thread cannot queue the closed
        // event first.
        std::lock_guard lock(core->mutex);
        if (!ok) {
            core->ScheduleLocked(0, [self] { self->DeliverShowFailed(); });
            return;
        }
        core->showing = self;
        core->ScheduleLocked(0, [self] { self->DeliverOpened(); });
    }
    void Destroy() override {
        {
            std::lock_guard lock(mutex_);
            if (destroyed_) return;
            destroyed_ = true;
        }
        if (const auto core = core_.lock()) core->Log(std::string("Destroy") + name_);
    }
    void DeliverClosed() override {
        const FullScreenEvents events = Events();
        // An ad destroyed while on screen gets no closed event.
        if (!Dead() && events.closed) events.closed();
    }

  private:
    FullScreenEvents Events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }
    bool Dead() const {
        std::lock_guard lock(mutex_);
        return destroyed_;
    }
    void DeliverOpened() {
        const FullScreenEvents events = Events();
        if (Dead()) return;
        if (events.opened) events.opened();
        if (events.impression) events.impression();
    }
    // Has no check for destruction, since showing a destroyed ad is one of the cases it reports.
    void DeliverShowFailed() {
        const FullScreenEvents events = Events();
        if (events.showFailed) events.showFailed(AdError{1, "The ad was already shown."});
    }

    std::weak_ptr<Core> core_;
    const char* name_;
    mutable std::mutex mutex_;
    FullScreenEvents events_;
    bool shown_ = false;
    bool destroyed_ = false;
};

// Answers a full-screen load as behaviour says, from the worker.
template <class Ad, class Callback>
void AnswerLoad(const std::shared_ptr<Core>& core, AdKind kind, const char* name,
                Callback onResult) {
    const LoadBehaviour b = core->Behaviour(kind);
    if (b.outcome == LoadOutcome::NeverAnswer) {
        std::lock_guard lock(core->mutex);
        // Storing the callback keeps whatever it captured alive until the SDK is destroyed, as
        // with a request that is still pending.
        core->unanswered.push_back([cb = std::move(onResult)] { (void)cb; });
        return;
    }
    // The core owns the task, so a strong reference in it would form a cycle for as long as the
    // task stayed queued.
    std::weak_ptr<Core> weak = core;
    core->Schedule(b.delayMs, [weak, b, name, cb = std::move(onResult)] {
        if (!cb) return;
        if (b.outcome == LoadOutcome::Succeed) {
            cb(std::make_shared<SimFullScreenAd<Ad>>(weak, name), std::nullopt);
        } else {
            cb(nullptr, Core::ErrorOf(b));
        }
    });
}

}  // namespace

SimulatedAdSdk::SimulatedAdSdk(MainThreadQueue& mainThread)
    : core_(std::make_shared<Core>(mainThread)),
      worker_([core = core_.get()] { core->WorkerLoop(); }) {}

SimulatedAdSdk::~SimulatedAdSdk() {
    {
        std::lock_guard lock(core_->mutex);
        core_->stop = true;
    }
    core_->wake.notify_all();
    // Waits for a callback in progress to finish. The SDK must therefore not be destroyed from one
    // of its own callbacks, where the worker would be joining itself.
    worker_.join();
    // Drop what never ran outside the lock: the captures may be the last owners of ads.
    std::vector<Core::Task> tasks;
    std::vector<std::function<void()>> unanswered;
    std::shared_ptr<ClosableAd> showing;
    {
        std::lock_guard lock(core_->mutex);
        tasks.swap(core_->tasks);
        unanswered.swap(core_->unanswered);
        showing.swap(core_->showing);
        core_->appStateListener = nullptr;
    }
}

void SimulatedAdSdk::SetAppPauseOnFullScreen(bool pause) {
    std::lock_guard lock(core_->mutex);
    core_->pauseOnFullScreen = pause;
    core_->LogLocked(pause ? "SetAppPauseOnFullScreen on" : "SetAppPauseOnFullScreen off");
}

void SimulatedAdSdk::SetRequestConfiguration(const RequestConfiguration& configuration) {
    std::string line = "SetRequestConfiguration";
    for (std::size_t i = 0; i < configuration.testDeviceIds.size(); ++i) {
        // Ids "a" and "b" give the line "SetRequestConfiguration a,b"; with no ids the name stands
        // alone.
        line += (i == 0 ? " " : ",") + configuration.testDeviceIds[i];
    }
    std::lock_guard lock(core_->mutex);
    core_->configuration = configuration;
    core_->LogLocked(std::move(line));
}

void SimulatedAdSdk::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
    std::lock_guard lock(core_->mutex);
    core_->LogLocked("Initialize");
    // Uses the delay set at this moment, so SetInitializeDelay has no effect on an Initialize
    // already under way.
    core_->ScheduleLocked(core_->initDelayMs, [cb = std::move(onComplete)] {
        if (cb) cb(InitializationStatus{});
    });
}

void SimulatedAdSdk::SetAppStateListener(std::function<void(AppState)> listener) {
    std::lock_guard lock(core_->mutex);
    core_->appStateListener = std::move(listener);
}

std::shared_ptr<BannerView> SimulatedAdSdk::CreateBanner(const std::string& unitId, AdSize size,
                                                         AdPosition position) {
    // A 320 by 50 banner at the bottom with id "x" is logged as "CreateBanner x 320x50 bottom".
    core_->Log("CreateBanner " + unitId + " " + std::to_string(size.width) + "x" +
               std::to_string(size.height) + (position == AdPosition::Bottom ? " bottom" : " top"));
    return std::make_shared<SimBanner>(core_, unitId, size, position);
}

void SimulatedAdSdk::LoadInterstitial(const std::string& unitId, const AdRequest&,
                                      InterstitialLoadCallback onResult) {
    core_->Log("LoadInterstitial " + unitId);
    AnswerLoad<InterstitialAd>(core_, AdKind::Interstitial, "Interstitial", std::move(onResult));
}

void SimulatedAdSdk::LoadAppOpen(const std::string& unitId, ScreenOrientation orientation,
                                 const AdRequest&, AppOpenLoadCallback onResult) {
    core_->Log("LoadAppOpen " + unitId +
               (orientation == ScreenOrientation::Portrait ? " portrait" : " landscape"));
    AnswerLoad<AppOpenAd>(core_, AdKind::AppOpen, "AppOpen", std::move(onResult));
}

void SimulatedAdSdk::RunOnMainThread(std::function<void()> action) {
    core_->mainThread->Post(std::move(action));
}

void SimulatedAdSdk::SetLoadBehaviour(AdKind kind, LoadBehaviour behaviour) {
    std::lock_guard lock(core_->mutex);
    core_->behaviour[static_cast<std::size_t>(kind)] = std::move(behaviour);
}

void SimulatedAdSdk::SetInitializeDelay(int delayMs) {
    std::lock_guard lock(core_->mutex);
    core_->initDelayMs = delayMs;
}

void SimulatedAdSdk::SendAppState(AppState state) {
    // The plain pointer is enough because only the worker runs this, and it is joined before the
    // core is released. The listener is looked up when the task runs, so one set in the meantime
    // receives the state. It is copied out and called unlocked so that it may call the SDK.
    core_->Schedule(0, [core = core_.get(), state] {
        std::function<void(AppState)> listener;
        {
            std::lock_guard lock(core->mutex);
            listener = core->appStateListener;
        }
        if (listener) listener(state);
    });
}

// Plays the part of the player closing the ad. Returns false when none is on screen, so a second
// call in a row does nothing.
bool SimulatedAdSdk::CloseFullScreenAd() {
    std::lock_guard lock(core_->mutex);
    if (!core_->showing) return false;
    // The task takes over the core's reference and keeps the ad alive until its closed event has
    // run. It is queued behind the opened event of the same ad.
    core_->ScheduleLocked(0, [ad = std::move(core_->showing)] { ad->DeliverClosed(); });
    core_->showing = nullptr;
    return true;
}

std::vector<std::string> SimulatedAdSdk::calls() const {
    std::lock_guard lock(core_->mutex);
    return {core_->callLog.begin(), core_->callLog.end()};
}

std::size_t SimulatedAdSdk::callCount() const {
    std::lock_guard lock(core_->mutex);
    return core_->callCount;
}

int SimulatedAdSdk::CountCalls(std::string_view prefix) const {
    std::lock_guard lock(core_->mutex);
    int n = 0;
    // Lines sort by their text, so those starting with prefix are one run from its lower bound.
    for (auto it = core_->callTally.lower_bound(prefix);
         it != core_->callTally.end() && std::string_view(it->first).starts_with(prefix); ++it)
        n += it->second;
    return n;
}

bool SimulatedAdSdk::fullScreenAdShowing() const {
    std::lock_guard lock(core_->mutex);
    return core_->showing != nullptr;
}

RequestConfiguration SimulatedAdSdk::requestConfiguration() const {
    std::lock_guard lock(core_->mutex);
    return core_->configuration;
}

std::thread::id SimulatedAdSdk::workerThreadId() const {
    return worker_.get_id();
}

// Returns true once no task is queued or running, false on timeout. Tasks due in the future count
// as queued, so the timeout must exceed the longest delay set. Called from a callback it can only
// time out, as that callback is itself the running task.
bool SimulatedAdSdk::WaitIdle(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(core_->mutex);
    return core_->idle.wait_for(lock, timeout,
                                [this] { return core_->tasks.empty() && !core_->running; });
}

}  // namespace plat
