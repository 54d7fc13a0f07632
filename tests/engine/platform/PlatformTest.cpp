// Opening addresses and the window flags of the command line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "engine/core/Log.h"
#include "engine/platform/Browser.h"
#include "engine/platform/PlatformSystem.h"
#include "tests/support/TestSupport.h"

using namespace engine;

namespace {

// Checks which addresses may be opened in a browser, how command line flags end up in a
// CommandLine, and how screenshot files are named. The address and flag tests are tables run
// through one loop, so another rule means another row. Tests that open an address or write a
// picture first create a TestEngine, whose headless mode and data folder they rely on.
TEST(Browser, OnlyPlainHttpAndHttpsAddressesAreOpened) {
    struct Case {
        const char* url;
        bool ok;
    } cases[] = {
        {"https://example.org/store?id=gruth&x=1", true},
        {"HTTP://example.org", true},
        {"market://details?id=gruth", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n--help", false},
        {"--help https://example.org", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(Browser::IsOpenable(c.url), c.ok) << c.url;
    testing_support::TestEngine headless;
    LogCapture log;
    EXPECT_FALSE(Browser::OpenUrl("file:///etc/passwd"));
    EXPECT_TRUE(log.Contains("only http and https addresses are opened"));
    // True here means accepted, not shown: a headless run only logs the address.
    EXPECT_TRUE(Browser::OpenUrl("https://example.org/more"));
    EXPECT_TRUE(log.Contains("Headless: not opening https://example.org/more"));
}

TEST(CommandLine, WindowFlags) {
    struct Case {
        std::vector<const char*> args;
        bool ok;
        int width, height;
        bool fullscreen;
        const char* shot;
        // Only a part of the message, looked for with find; empty on rows that parse.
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
        // Parse expects the program name in slot 0, so the row {"--width", "100"} arrives as three
        // arguments.
        std::vector<const char*> argv{"gruth"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        CommandLine cl;
        std::string error;
        EXPECT_EQ(cl.Parse(static_cast<int>(argv.size()), argv.data(), error), c.ok) << error;
        // A refused row is judged by its message alone; its 0 by 0 size is filler and must not
        // reach the comparisons below.
        if (!c.ok) {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            continue;
        }
        // The row without size flags expects 1280 by 720, the defaults.
        EXPECT_EQ(cl.width, c.width);
        EXPECT_EQ(cl.height, c.height);
        EXPECT_EQ(cl.fullscreen, c.fullscreen);
        EXPECT_EQ(cl.screenshot, c.shot);
    }
}

TEST(CommandLine, ScreenshotNeedsAWindow) {
    CommandLine cl;
    cl.headless = true;
    cl.screenshot = "shot.png";
    cl.scenesDir = testing_support::FixturePath("render");
    EXPECT_EQ(RunGame(cl), 2);
}

TEST(Screenshots, EveryShotGetsANameOfItsOwn) {
    testing_support::TestEngine env;
    std::set<std::string> names;
    for (int i = 0; i < 5; ++i) {
        // Taken within the same second, and each written before the next is named.
        std::string name = PlatformSystem::ScreenshotFile();
        // rfind with position 0 tries only the start of the name, so 0 means it begins with this
        // prefix.
        EXPECT_EQ(name.rfind(env.Data().File("screenshots/gruth-"), 0), 0u) << name;
        EXPECT_TRUE(names.insert(name).second) << name << " was given twice";
        // ofstream makes no folders: without this the write would fail silently, and the next name
        // would be asked for with no file in place.
        std::filesystem::create_directories(std::filesystem::path(name).parent_path());
        std::ofstream(name) << "png";
    }
    // Asked for twice before either is written.
    EXPECT_NE(PlatformSystem::ScreenshotFile(), PlatformSystem::ScreenshotFile());
}

}  // namespace
