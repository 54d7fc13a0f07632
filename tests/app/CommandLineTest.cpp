// The command line's window flags, and what the game refuses before it starts.
#include <gtest/gtest.h>

#include <vector>

#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "tests/support/TestSupport.h"

namespace {

// Runs each row through a fresh CommandLine, so no flag carries over. The rows cover values given
// both as a separate argument and after an equals sign; the second also pins the default size,
// 1280 by 720.
TEST(CommandLine, WindowFlags) {
    struct Case {
        std::vector<const char*> args;
        bool ok;
        int width, height;
        bool fullscreen;
        const char* shot;
        const char* error;
    } cases[] = {
        {{"--width", "800", "--height=600"}, true, 800, 600, false, "", ""},
        {{"--fullscreen", "--screenshot", "a.png"}, true, 1280, 720, true, "a.png", ""},
        {{"--width", "100"}, false, 0, 0, false, "", "--width needs a size in pixels (160 to 16384), got '100'"},
        {{"--height", "tall"}, false, 0, 0, false, "", "--height needs a size in pixels"},
        {{"--fullscreen=yes"}, false, 0, 0, false, "", "--fullscreen takes no value"},
        {{"--screenshot", ""}, false, 0, 0, false, "", "--screenshot needs a file name"},
    };
    for (const Case& c : cases) {
        // The program name takes the first place, as in a real argv.
        std::vector<const char*> argv{"gruth"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        CommandLine cl;
        std::string error;
        EXPECT_EQ(cl.Parse(static_cast<int>(argv.size()), argv.data(), error), c.ok) << error;
        if (!c.ok) {
            // The expected text may be just a part of the message, so a row can leave out its
            // variable end.
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            // A refused row's size and other fields are fillers and are not compared.
            continue;
        }
        EXPECT_EQ(cl.width, c.width);
        EXPECT_EQ(cl.height, c.height);
        EXPECT_EQ(cl.fullscreen, c.fullscreen);
        EXPECT_EQ(cl.screenshot, c.shot);
    }
}

// Asking for a screenshot while headless must make RunGame return 2.
TEST(CommandLine, ScreenshotNeedsAWindow) {
    CommandLine cl;
    cl.headless = true;
    cl.screenshot = "shot.png";
    cl.scenesDir = testing_support::FixturePath("render");
    EXPECT_EQ(RunGame(cl), 2);
}

}  // namespace
