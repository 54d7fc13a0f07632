#pragma once
// The in-game benchmark route (`gruth --bench-route house`): once the run has
// started, the player walks a fixed, scripted path through the real house and
// Gruth, its own state machine stopped, walks a fixed path in view. The route
// advances by the frame's game time, which the route's runs fix at 1/60 s, so
// every run draws the same frames whatever the machine; each frame's real
// time is taken where it ends (windowed: at the buffer swap; headless: at the
// end of the frame, the simulation's share alone). At the end it prints, per
// stretch of the route, the median, 90th and 99th percentile frame times, the
// worst frame and the frames a second, writes the same as JSON and quits.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Vector3.h"

class BenchRoute : public engine::EngineSystem {
public:
    // A point of a path at a time of the route: feet on the floor, the way
    // faced (degrees about up, 0 along +z, 90 along +x) and, for the player,
    // the look up (+) or down (-). Between two points everything is
    // interpolated; two points at the same time are a jump (made where the
    // camera does not look).
    struct Key {
        float time;
        engine::Vector3 feet;
        float yaw;
        float pitch = 0;
    };
    struct Stretch {
        std::string name;
        float end;  // route time at which it ends
    };
    struct Route {
        std::string name;
        std::vector<Stretch> stretches;
        std::vector<Key> player, gruth;
        std::vector<std::string> openDoors;  // object names of the doors on the way, opened at the start
    };
    // The routes by name; null for an unknown one.
    static const Route* Find(const std::string& name);
    static std::vector<std::string> Names();

    // Frame times of one stretch, in milliseconds.
    struct Figures {
        size_t frames = 0;
        double median = 0, p90 = 0, p99 = 0, worst = 0, fps = 0;
    };
    static Figures Summarise(std::vector<double> frameMs);

    struct Options {
        std::string reportFile;             // the JSON report; empty: none
        std::function<double()> frameEnd;   // seconds (steady clock) at which the frame just drawn ended
        std::string what;                   // what is measured, for the report ("window 1280x720" or "headless")
        bool quitWhenDone = true;
    };
    BenchRoute(const Route& route, Options options);
    ~BenchRoute() override;
    static BenchRoute* Current();
    std::string Name() const override { return "benchmark route"; }

    void ProcessInput() override;
    void Pace() override;
    // A route cut short (--frames) still reports the frames it timed, marked incomplete.
    void Shutdown() override;

    bool Done() const { return done; }
    // The report as printed at the end.
    const std::string& Text() const { return text; }

private:
    void Begin();
    void Place(float t);
    void Finish();

    const Route& route;
    Options options;
    bool started = false, done = false;
    float routeTime = 0;
    size_t stretch = 0;
    double lastEnd = -1, startedAt = 0;
    bool frameOnRoute = false;  // this frame's pose was set by the route
    std::vector<std::vector<double>> frameMs;  // per stretch
    double worstAfterFirstSecond = 0;
    // Frames over the 50 ms mark after the first second, and where the slowest of them fell.
    size_t overMarkAfterFirstSecond = 0;
    std::vector<std::pair<double, std::string>> slowest;
    unsigned long programsAtStart = 0;
    std::string worstWhere;
    std::string loadAtStart;
    std::string text;
};
