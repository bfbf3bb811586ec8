#pragma once
// Hand-over to the main thread. The advertising SDK answers from its own threads; everything
// those answers change belongs to the main thread, so an answer only posts an action here and
// the engine runs the posted actions once per frame with Drain.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace plat {

class MainThreadQueue {
  public:
    // Any thread: queue action to run on the main thread during its next Drain.
    void Post(std::function<void()> action) {
        {
            std::lock_guard lock(mutex_);
            actions_.push_back(std::move(action));
        }
        posted_.notify_all();
    }

    // Main thread, once per frame: runs, in posting order, every action posted before this call
    // began. Actions posted while draining (also by the actions themselves) wait for the next
    // frame, so a chain of posts cannot stall a frame. Returns how many actions ran.
    std::size_t Drain() {
        // Most frames have nothing posted; an empty deque would still allocate its map.
        {
            std::lock_guard lock(mutex_);
            if (actions_.empty()) return 0;
        }
        std::deque<std::function<void()>> batch;
        {
            std::lock_guard lock(mutex_);
            batch.swap(actions_);
        }
        for (auto& action : batch) {
            if (action) action();
        }
        return batch.size();
    }

    // Number of actions waiting for the next Drain.
    std::size_t Pending() const {
        std::lock_guard lock(mutex_);
        return actions_.size();
    }

    // Blocks until at least one action waits or timeout passes; true when one waits. Lets a
    // headless loop or a test sleep until another thread has posted, instead of spinning.
    bool WaitForPost(std::chrono::milliseconds timeout) {
        std::unique_lock lock(mutex_);
        return posted_.wait_for(lock, timeout, [this] { return !actions_.empty(); });
    }

  private:
    mutable std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> actions_;
};

}  // namespace plat
