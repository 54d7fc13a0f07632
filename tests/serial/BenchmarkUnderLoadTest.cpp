// The first launch's graphics benchmark chooses by the machine, not by a moment's noise: a busy
// process on each of half the cores leaves its choice where it was. Run where the machine allows
// it: at least MinCores cores (with fewer, half of them busy really is a slower machine for the
// software renderer), not already that busy before the test starts (there is no quiet run to
// compare with then), and not in a sanitizer build (whose timings say nothing of the game's).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/Processes.h"
#include "tests/support/TestSupport.h"

namespace {

double LoadAverage() {
    std::ifstream in("/proc/loadavg");
    double one = 0;
    in >> one;
    return one;
}

// One first launch in a window under Xvfb, through the benchmark into the game; the preset it stored, or -1.
// A first launch has no shader cache yet: Mesa's goes in the fresh data folder too, so the quiet and
// the loaded launch build the same programs. 2000 frames: every preset's programs built and timed on
// any machine (nearly a thousand frames on 15 cores), and the way into the game.
int FirstLaunchPreset() {
    testing_support::TempFolder data;
    int rc = testing_support::Spawn({"env", "MESA_SHADER_CACHE_DIR=" + data.File("shader-cache"), "xvfb-run", "-a", "-s",
                                     "-screen 0 1280x720x24", GRUTH_BINARY, "--data-dir", data.Path(), "--frames", "2000"});
    EXPECT_EQ(rc, 0);
    std::ifstream in(data.File("prefs.json"));
    if (!in) return -1;
    nlohmann::json prefs = nlohmann::json::parse(in, nullptr, false);
    return prefs.is_object() && prefs.contains("LastQualityPresetKey") ? prefs["LastQualityPresetKey"].get<int>() : -1;
}

constexpr unsigned MinCores = 8;

TEST(FirstLaunchBenchmark, AStoredChoiceStaysWithHalfTheCoresBusy) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer build";
#endif
    if (!testing_support::OnPath("xvfb-run")) GTEST_SKIP() << "no xvfb-run";
    unsigned cores = std::thread::hardware_concurrency();
    if (cores < MinCores) GTEST_SKIP() << cores << " cores";
    if (LoadAverage() > cores / 2.0) GTEST_SKIP() << "the machine is already busy (load " << LoadAverage() << ")";
    int quiet = FirstLaunchPreset();
    ASSERT_GE(quiet, 0);
    std::vector<pid_t> busy;
    for (unsigned i = 0; i < cores / 2; ++i) {
        pid_t p = ::fork();
        if (p == 0) {
            for (unsigned long n = 0;; ++n) asm volatile("" : : "r"(n));  // spins until killed
        }
        if (p > 0) busy.push_back(p);
    }
    int loaded = FirstLaunchPreset();
    for (pid_t p : busy) ::kill(p, SIGKILL);
    for (pid_t p : busy) ::waitpid(p, nullptr, 0);
    EXPECT_EQ(loaded, quiet) << busy.size() << " busy processes";
}

}  // namespace
