#pragma once
// Routines: C++20 coroutines that resume over frames.
//
//   Routine Blink() {
//       while (true) {
//           light->SetEnabled(!light->Enabled());
//           co_await WaitForSeconds(0.5f);
//       }
//   }
//   StartRoutine(Blink());
//
// Write routines as member functions of the component that starts them (a
// capturing lambda dies before its routine does). A routine ends with its
// component and stops when its object is deactivated.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

enum class WaitKind { None, NextFrame, GameSeconds, RealSeconds, EndOfFrame, Condition };

class Routine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double until = 0;
        unsigned long frame = 0;  // frame in which it last suspended
        uint64_t pass = 0;        // scheduler pass during which it last suspended
        std::function<bool()> condition;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using HandleType = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(HandleType h) : handle(h) {}
    Routine(Routine&& o) noexcept : handle(std::exchange(o.handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle) handle.destroy();
            handle = std::exchange(o.handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle) handle.destroy();
    }
    // Hands the coroutine over to the scheduler.
    HandleType Release() { return std::exchange(handle, {}); }

private:
    HandleType handle;
};

namespace detail {
void SuspendFor(Routine::promise_type& p, WaitKind kind, double seconds);
}

struct RoutineAwaiter {
    WaitKind kind;
    double seconds = 0;
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::HandleType h) {
        if (condition) h.promise().condition = std::move(condition);
        detail::SuspendFor(h.promise(), kind, seconds);
    }
    void await_resume() const noexcept {}
};

// Resumes in a later frame once `seconds` of game time have passed.
inline RoutineAwaiter WaitForSeconds(float seconds) { return {WaitKind::GameSeconds, seconds, {}}; }
// Resumes in a later frame once `seconds` of real (unscaled) time have passed.
inline RoutineAwaiter WaitForSecondsRealtime(float seconds) { return {WaitKind::RealSeconds, seconds, {}}; }
// Resumes in the next frame, with the other routines after Update.
inline RoutineAwaiter NextFrame() { return {WaitKind::NextFrame, 0, {}}; }
// Resumes after this frame has been drawn.
inline RoutineAwaiter WaitForEndOfFrame() { return {WaitKind::EndOfFrame, 0, {}}; }
// Resumes in the first later frame in which `condition` holds.
inline RoutineAwaiter WaitUntil(std::function<bool()> condition) {
    return {WaitKind::Condition, 0, std::move(condition)};
}

}  // namespace engine
