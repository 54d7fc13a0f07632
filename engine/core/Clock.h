#pragma once
// Where the frame loop reads real time from. Tests and `--dt` inject a manual clock.
#include <chrono>

namespace engine {

class IClock {
public:
    virtual ~IClock() = default;
    // Seconds since an arbitrary fixed point.
    virtual double Now() = 0;
};

class SystemClock final : public IClock {
public:
    double Now() override {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    }
};

// Moves only when told to.
class ManualClock final : public IClock {
public:
    double Now() override { return now; }
    void Advance(double seconds) { now += seconds; }

private:
    double now = 0;
};

// Every read moves it on by a fixed step: frames exactly `step` seconds long.
class SteppingClock final : public IClock {
public:
    explicit SteppingClock(double step_) : step(step_) {}
    double Now() override {
        double t = now;
        now += step;
        return t;
    }

private:
    double step;
    double now = 0;
};

}  // namespace engine
