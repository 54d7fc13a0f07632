/*
 * Hands closures from any thread to the one that calls Drain, through a queue guarded by a mutex.
 * Post and Close change the queue under the lock, while Drain runs the work outside it.
 */
#include "engine/core/MainThreadDispatcher.h"

namespace engine {
namespace {
struct PostedWork {
    std::mutex mutex;
    std::vector<std::function<void()>> queue;
    std::vector<std::function<void()>> running;
    bool open = true;
};
PostedWork& Posted() {
    static PostedWork s;
    return s;
}
}  // namespace

bool MainThreadDispatcher::Post(std::function<void()> fn) {
    PostedWork& s = Posted();
    std::lock_guard lock(s.mutex);
    if (!s.open) return false;
    s.queue.push_back(std::move(fn));
    return true;
}

void MainThreadDispatcher::Drain() {
    PostedWork& s = Posted();
    {
        std::lock_guard lock(s.mutex);
        if (s.queue.empty() || !s.open) return;
        // Taking the whole batch lets work call Post without deadlock; what it posts waits for the
        // next Drain.
        s.running.swap(s.queue);
    }
    for (auto& fn : s.running) {
        {
            std::lock_guard lock(s.mutex);
            // Looked at before each item, so a Close made by one item stops those after it.
            if (!s.open) break;
        }
        fn();
    }
    s.running.clear();
}

void MainThreadDispatcher::Open() {
    PostedWork& s = Posted();
    std::lock_guard lock(s.mutex);
    s.open = true;
}

void MainThreadDispatcher::Close() {
    PostedWork& s = Posted();
    std::lock_guard lock(s.mutex);
    s.open = false;
    s.queue.clear();
}

size_t MainThreadDispatcher::PendingCount() {
    PostedWork& s = Posted();
    std::lock_guard lock(s.mutex);
    return s.queue.size();
}

}  // namespace engine
