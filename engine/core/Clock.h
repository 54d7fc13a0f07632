#pragma once
// Where the frame loop reads real time from. Tests and `--dt` inject a manual clock.
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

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

// The wall-clock time as strftime `format` gives it, then `separator` and the
// millisecond: for log lines (UTC) and file names (local time).
inline std::string WallClockText(const char* format, char separator, bool utc) {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t seconds = system_clock::to_time_t(now);
    auto ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm parts{};
    if (utc) gmtime_r(&seconds, &parts);
    else localtime_r(&seconds, &parts);
    char text[64];
    std::size_t n = std::strftime(text, sizeof text - 8, format, &parts);
    std::snprintf(text + n, sizeof text - n, "%c%03d", separator, ms);
    return text;
}

}  // namespace engine
