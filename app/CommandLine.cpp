/*
 * Turns the words of the command line into CommandLine fields and builds the help text, both from
 * one table. Each row pairs a flag with a function that checks its value and stores it. Parse
 * splits a word into flag and value, finds the row and calls that function, which fills a field or
 * writes an error and returns false. Usage walks the same rows, so a new flag needs a row and a
 * field to store into. Rules that join two options, such as --route-report needing --bench-route,
 * are checked later in RunGame.
 */
#include "app/CommandLine.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <sstream>

#include "game/bench/BenchRoute.h"

namespace {

// One row of the table. The placeholder in value does two jobs: Parse tests it to learn whether
// the flag takes a value, and Usage prints it.
struct Flag {
    const char* name;
    const char* value;  // null: the flag takes no value
    const char* help;
    // Gets the target, the value text (empty for a flag without one) and the error to fill;
    // returning false stops the parse.
    std::function<bool(CommandLine&, const std::string&, std::string&)> apply;
};

// Accepts plain decimal digits, at most 12 of them. The digit test comes before stoul because
// stoul would take "-1" and wrap it to a huge number. On failure out keeps its old value.
bool ParseCount(const std::string& text, unsigned long& out) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 12) return false;
    out = std::stoul(text);
    return true;
}

bool ParseSeconds(const std::string& text, double& out) {
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    // The whole text must be a number: "0.5x" leaves end at the x and is refused. isfinite is
    // needed for "nan", which would slip past both range comparisons.
    if (text.empty() || *end != '\0' || !std::isfinite(v) || v <= 0 || v > 10) return false;
    out = v;
    return true;
}

// The lower bound hangs on the exact flag text: "--width" gives 160, anything else 120. So 140 is
// refused as a width but accepted as a height. out changes only on success, which keeps the
// default size otherwise.
bool ParseSize(const std::string& text, const char* flag, int& out, std::string& error) {
    unsigned long n = 0;
    if (ParseCount(text, n) && n >= (std::string(flag) == "--width" ? 160u : 120u) && n <= 16384) {
        out = static_cast<int>(n);
        return true;
    }
    error = std::string(flag) + " needs a size in pixels (" + (std::string(flag) == "--width" ? "160" : "120") +
            " to 16384), got '" + text + "'";
    return false;
}

// Built on the first call and kept for the rest of the program, so Parse can hold a pointer to a
// row. The row order is the order of the help text. In the short rows the assignment itself, or
// the true after the comma, is the success result.
const std::vector<Flag>& Flags() {
    static const std::vector<Flag> flags = {
        {"--help", nullptr, "show this help and exit",
         [](CommandLine& c, const std::string&, std::string&) { return c.help = true; }},
        {"--version", nullptr, "print the game's version and exit",
         [](CommandLine& c, const std::string&, std::string&) { return c.version = true; }},
        {"--headless", nullptr, "no window, GPU or sound card: null backends",
         [](CommandLine& c, const std::string&, std::string&) { return c.headless = true; }},
        {"--frames", "N", "quit cleanly after N frames",
         [](CommandLine& c, const std::string& v, std::string& e) {
             // Writes straight into the field, as ParseCount leaves it alone on failure. 0 is
             // accepted and means the same as leaving the flag out.
             if (ParseCount(v, c.frames)) return true;
             e = "--frames needs a whole number of frames, got '" + v + "'";
             return false;
         }},
        {"--dt", "S", "make every frame exactly S seconds long (0 < S <= 10)",
         [](CommandLine& c, const std::string& v, std::string& e) {
             // Set only when ParseSeconds succeeds, so it must not be read on the failure path.
             double s;
             if (ParseSeconds(v, s)) {
                 c.dt = s;
                 return true;
             }
             e = "--dt needs seconds between 0 and 10, got '" + v + "'";
             return false;
         }},
        {"--data-dir", "DIR", "keep preferences, log and screenshots in DIR",
         [](CommandLine& c, const std::string& v, std::string&) { return c.dataDir = v, true; }},
        {"--scenes", "DIR", "the folder that holds the scene files",
         [](CommandLine& c, const std::string& v, std::string&) { return c.scenesDir = v, true; }},
        {"--scene", "NAME", "start in this scene instead of the game's first",
         [](CommandLine& c, const std::string& v, std::string&) { return c.startScene = v, true; }},
        {"--autostart", nullptr, "play as a player would: press start in the main menu and skip the intro (each time the menu is up)",
         [](CommandLine& c, const std::string&, std::string&) { return c.autostart = true; }},
        {"--autoplay", nullptr, "let the player bot play one run from the main menu (won: exit code 0, else 6), then quit",
         [](CommandLine& c, const std::string&, std::string&) { return c.autoplay = true; }},
        {"--peaceful", nullptr, "Gruth stays idle for the whole run",
         [](CommandLine& c, const std::string&, std::string&) { return c.peaceful = true; }},
        {"--bot-report", "FILE", "with --autoplay: write the bot's run (outcome, time, route, the level's things) as JSON to FILE",
         [](CommandLine& c, const std::string& v, std::string& e) {
             if (!v.empty()) return c.botReport = v, true;
             e = "--bot-report needs a file name";
             return false;
         }},
        {"--seed", "N", "seed the random stream with N (repeatable runs)",
         [](CommandLine& c, const std::string& v, std::string& e) {
             unsigned long n = 0;
             // The bound comes before the cast to 32 bits, which would otherwise turn 4294967296
             // into seed 0.
             if (ParseCount(v, n) && n <= 0xffffffffUL) {
                 c.seed = static_cast<uint32_t>(n);
                 return true;
             }
             e = "--seed needs a whole number, got '" + v + "'";
             return false;
         }},
        {"--layout", "N", "lay the items out as layout N (0 to 999) at every run instead of by the clock",
         [](CommandLine& c, const std::string& v, std::string& e) {
             unsigned long n = 0;
             // 0 is a real layout, so "not given" is told by the empty optional and not by a
             // number.
             if (ParseCount(v, n) && n <= 999) {
                 c.layout = static_cast<int>(n);
                 return true;
             }
             e = "--layout needs a layout number from 0 to 999, got '" + v + "'";
             return false;
         }},
        {"--difficulty", "LEVEL", "play this launch at easy, normal or hard (the stored choice stays as it is)",
         [](CommandLine& c, const std::string& v, std::string& e) {
             // The position in this list is the stored difficulty, so "hard" stores 2; reordering
             // the names would change what each one selects. The match is exact, capitals
             // included.
             static const char* const names[] = {"easy", "normal", "hard"};
             for (int i = 0; i < 3; ++i)
                 if (v == names[i]) return c.difficulty = i, true;
             e = "--difficulty needs easy, normal or hard, got '" + v + "'";
             return false;
         }},
        {"--width", "PX", "window width (160 to 16384, default 1280)",
         [](CommandLine& c, const std::string& v, std::string& e) { return ParseSize(v, "--width", c.width, e); }},
        {"--height", "PX", "window height (120 to 16384, default 720)",
         [](CommandLine& c, const std::string& v, std::string& e) { return ParseSize(v, "--height", c.height, e); }},
        {"--fullscreen", nullptr, "fill the screen instead of a window",
         [](CommandLine& c, const std::string&, std::string&) { return c.fullscreen = true; }},
        {"--screenshot", "FILE", "save the last frame (see --frames) as a PNG and quit",
         [](CommandLine& c, const std::string& v, std::string& e) {
             // An empty name, as in "--screenshot=", is refused because an empty field means no
             // screenshot was asked for.
             if (v.empty()) return e = "--screenshot needs a file name", false;
             return c.screenshot = v, true;
         }},
        {"--input", "FILE", "play the timed input script FILE (keys, axes, button presses)",
         [](CommandLine& c, const std::string& v, std::string& e) {
             if (!v.empty()) return c.inputScript = v, true;
             e = "--input needs a file name";
             return false;
         }},
        {"--record-audio", "FILE", "mix the sound into the WAV file FILE instead of a sound card",
         [](CommandLine& c, const std::string& v, std::string& e) {
             if (!v.empty()) return c.recordAudio = v, true;
             e = "--record-audio needs a file name";
             return false;
         }},
        {"--bench-route", "NAME", "walk the benchmark route NAME (house) uncapped, print its frame times per stretch, then quit",
         [](CommandLine& c, const std::string& v, std::string& e) {
             // RunGame looks the name up again and dereferences the result without a test, so an
             // unknown route has to be stopped here.
             if (BenchRoute::Find(v)) return c.benchRoute = v, true;
             e = "--bench-route needs a route name (house), got '" + v + "'";
             return false;
         }},
        {"--route-report", "FILE", "with --bench-route: write the route's figures as JSON to FILE",
         [](CommandLine& c, const std::string& v, std::string& e) {
             if (!v.empty()) return c.routeReport = v, true;
             e = "--route-report needs a file name";
             return false;
         }},
        {"--quality", "N", "play this run at graphics preset N (0 Very Low to 4 Very High); the stored one stays",
         [](CommandLine& c, const std::string& v, std::string& e) {
             unsigned long n = 0;
             if (ParseCount(v, n) && n <= 4) {
                 c.quality = static_cast<int>(n);
                 return true;
             }
             e = "--quality needs a preset number from 0 to 4, got '" + v + "'";
             return false;
         }},
        {"--dump-state", "FILE", "write the live state of every open scene to FILE at exit",
         [](CommandLine& c, const std::string& v, std::string&) { return c.dumpState = v, true; }},
    };
    return flags;
}

}  // namespace

// Starts at 1 to skip the program's name and applies flags from left to right, so a repeated flag
// keeps its last value. It stops at the first error, with the flags before it already stored in
// this object.
bool CommandLine::Parse(int argc, const char* const* argv, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool inlineValue = false;
        // Splits at the first '=' only, so "--data-dir=a=b" gives the value "a=b".
        if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            // Kept apart from the value because "--seed=" has an empty value that still counts as
            // given; the next word must not be taken in its place.
            inlineValue = true;
        }
        const Flag* flag = nullptr;
        for (const Flag& f : Flags())
            if (arg == f.name) flag = &f;
        if (!flag) {
            error = "unknown option '" + arg + "' (see --help)";
            return false;
        }
        if (flag->value && !inlineValue) {
            if (i + 1 >= argc) {
                error = arg + " needs a value: " + flag->value;
                return false;
            }
            // Takes the next word as it stands, even one that begins with dashes, and steps past
            // it so the loop doesn't read it as a flag.
            value = argv[++i];
        } else if (!flag->value && inlineValue) {
            error = arg + " takes no value";
            return false;
        }
        if (!flag->apply(*this, value, error)) return false;
    }
    return true;
}

std::string CommandLine::Usage() {
    std::ostringstream out;
    out << "Usage: gruth [options]\n\nA first-person survival-horror game.\n\nOptions:\n";
    for (const Flag& f : Flags()) {
        std::string left = std::string("  ") + f.name + (f.value ? std::string(" ") + f.value : "");
        // Help starts at column 22: "  --frames N" is 12 characters and gets 10 spaces. The size
        // is compared first because the unsigned subtraction would wrap for a longer left part,
        // which gets one space instead.
        out << left << std::string(left.size() < 22 ? 22 - left.size() : 1, ' ') << f.help << "\n";
    }
    return out.str();
}
