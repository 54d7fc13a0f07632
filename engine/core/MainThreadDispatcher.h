#pragma once
// Carries work from other threads (advert SDK callbacks, downloads) into the
// frame: Post from any thread, the frame runs what was posted, in order,
// during its input step. Once the game has quit, posts are dropped.
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadDispatcher {
public:
    // Thread-safe. False when the dispatcher is closed and `fn` was dropped.
    static bool Post(std::function<void()> fn);
    // Main thread: runs everything posted so far.
    static void Drain();
    static void Open();
    // After this nothing posted runs; pending work is dropped.
    static void Close();
    static size_t PendingCount();
};

}  // namespace engine
