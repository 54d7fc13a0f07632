#pragma once
// The game's command line. Every flag is listed once in CommandLine.cpp with
// its help text; a bad flag or value is an error that names it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct CommandLine {
    bool help = false;
    bool version = false;            // print the game's version and exit
    bool headless = false;
    unsigned long frames = 0;        // 0: until the game quits
    std::optional<double> dt;        // every frame exactly this long
    std::string dataDir;             // empty: the user's data folder
    std::string scenesDir;           // empty: the game's own scenes
    std::string dumpState;           // live state as JSON at exit
    std::string startScene;          // empty: the first scene of the game
    bool autostart = false;          // start the run as soon as the game scene is set up
    bool autoplay = false;           // the player bot plays one run through the controls, then the game quits
    bool peaceful = false;           // Gruth stays idle
    std::string botReport;           // JSON report of the bot's run
    std::optional<uint32_t> seed;    // the random stream's seed; default: from the system
    std::optional<int> layout;       // the item layout 0..999; default: the clock's millisecond
    std::optional<int> difficulty;   // 0 easy, 1 normal, 2 hard for this launch; default: the stored choice
    int width = 1280;                // window size in points
    int height = 720;
    bool fullscreen = false;
    std::string screenshot;          // PNG of the last frame (--frames N, default 1), then quit
    std::string inputScript;         // timed input to play (see engine/input/InputScript.h)
    std::string recordAudio;         // WAV file that receives the sound mix
    std::string benchRoute;          // the benchmark route to walk (see game/bench/BenchRoute.h); empty: play
    std::string routeReport;         // the route's figures as JSON
    std::optional<int> quality;      // graphics preset 0..4 for this run instead of the stored one

    // Parses argv; on failure returns false and sets `error`.
    bool Parse(int argc, const char* const* argv, std::string& error);
    static std::string Usage();
};
