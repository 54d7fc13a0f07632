// `gruth --autoplay` as the layout sweep runs it: the exit code says whether
// the bot won, and the report file says how the run went.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/support/TestSupport.h"

namespace {

TEST(Autoplay, ExitCodeAndReportTellAWonRunFromOneThatNeverEnded) {
    struct Case {
        const char* args;
        int code;
        const char* outcome;
        const char* reason;
    } cases[] = {
        {"--layout 417", 0, "won", ""},
        {"--layout 417 --frames 40", 6, "playing", "the game closed before the run was over"},
    };
    for (const Case& c : cases) {
        testing_support::TempFolder data;
        // Arguments written by the test itself, never outside input.
        std::string cmd = std::string(GRUTH_BINARY) + " --headless --autoplay --peaceful --dt 0.05 " + c.args +
                          " --data-dir " + data.Path() + " --bot-report " + data.File("bot.json") + " > /dev/null 2>&1";
        int status = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << c.args;
        EXPECT_EQ(WEXITSTATUS(status), c.code) << c.args;
        std::ifstream in(data.File("bot.json"));
        ASSERT_TRUE(in) << "no report for " << c.args;
        nlohmann::json report = nlohmann::json::parse(in);
        EXPECT_EQ(report["outcome"], c.outcome) << c.args;
        EXPECT_EQ(report["reason"], c.reason) << c.args;
        EXPECT_EQ(report["won"].get<bool>(), c.code == 0) << c.args;
        EXPECT_TRUE(report["peaceful"].get<bool>());
    }
}

}  // namespace
