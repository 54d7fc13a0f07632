// The services the game runs with and the order the frame runs them in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Services.h"
#include "tests/support/TestSupport.h"

namespace {

// Lists the names in the order the engine holds its systems, so a single vector comparison catches
// a missing, an extra and a misplaced service.
std::vector<std::string> Installed(engine::Engine& engine) {
    std::vector<std::string> names;
    for (const auto& s : engine.Systems()) names.push_back(s->Name());
    return names;
}

TEST(Services, TheFrameRunsThemInOneFixedOrder) {
    testing_support::TestEngine env("");
    CommandLine headless;
    headless.headless = true;
    std::vector<std::string> errors;
    // A result of 0 means that the options were accepted; with any other result the order below
    // would mean nothing.
    ASSERT_EQ(InstallServices(env.Get(), headless, errors, nullptr), 0);
    EXPECT_EQ(Installed(env.Get()), (std::vector<std::string>{"run options", "input", "audio", "http", "ads", "house advert",
                                                              "desktop controls", "ui", "physics", "navigation",
                                                              "animation"}));
    // Headless runs keep the desktop controls (scripted keys drive the bindings); a window adds its
    // event pump before them and the renderer last.
    using enum Service;
    // Passing true asks for the windowed order. It has 12 entries against the 11 names above: "run
    // options" is not part of this list, while Platform and Renderer are added.
    EXPECT_EQ(ServiceOrder(true), (std::vector<Service>{Input, Audio, Http, Adverts, HouseAdverts, Platform,
                                                         DesktopControls, Ui, Physics, Navigation, Animators,
                                                         Renderer}));
}

TEST(Services, AutoplayAddsThePlayerBotAfterEveryOtherService) {
    testing_support::TestEngine env("");
    CommandLine autoplay;
    autoplay.headless = true;
    autoplay.autoplay = true;
    std::vector<std::string> errors;
    ASSERT_EQ(InstallServices(env.Get(), autoplay, errors, nullptr), 0);
    EXPECT_EQ(Installed(env.Get()), (std::vector<std::string>{"run options", "input", "audio", "http", "ads",
                                                              "house advert", "desktop controls", "ui", "physics",
                                                              "navigation", "animation", "player bot"}));
    using enum Service;
    // The second argument adds the bot. It comes even after Renderer, and the size check shows
    // that nothing else is added: 13 entries instead of 12.
    EXPECT_EQ(ServiceOrder(true, true).back(), PlayerBot);
    EXPECT_EQ(ServiceOrder(true, true).size(), ServiceOrder(true).size() + 1);
}

TEST(Services, AnOptionThatCannotBeHonouredAddsNoService) {
    testing_support::TempFolder tmp;
    tmp.Write("bad.txt", "frame 3 key Hyper\n");
    testing_support::TestEngine env("");
    CommandLine options;
    options.headless = true;
    options.inputScript = tmp.File("bad.txt");
    std::vector<std::string> errors;
    // The same unknown key makes the executable exit with 2 in the command line tests.
    EXPECT_EQ(InstallServices(env.Get(), options, errors, nullptr), 2);
    // Stops the test unless there is exactly one message, since the next line reads errors[0].
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("unknown key 'Hyper'"), std::string::npos) << errors[0];
    // A refused script leaves no system behind, not even those that come early in the order, so a
    // caller never gets a half-installed engine.
    EXPECT_TRUE(env.Get().Systems().empty());
}

}  // namespace
