// The game killed at random moments while it saves coins and settings: the
// preferences file is always readable and holds the last save or the one in
// progress, never a torn or mixed one. The saves are made by a helper program
// (tests/helpers/prefs_saver.cpp) through the real Preferences, since the coin
// and settings screens that save in the game build on the same call.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "tests/helpers/SaveStepsContent.h"
#include "tests/support/TestSupport.h"

using namespace engine;
using testing_support::TempFolder;

namespace {

struct Saver {
    pid_t pid = -1;
    int out = -1;  // the helper's stdout: one line per finished save
};

Saver Start(const std::string& file, long step) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    std::string helper = std::string(GRUTH_HELPERS_DIR) + "/prefs_saver", stepText = std::to_string(step);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        ::close(fds[0]);
        ::close(fds[1]);
        ::execl(helper.c_str(), helper.c_str(), file.c_str(), stepText.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    return {pid, fds[0]};
}

// Reads whole lines until `count` steps were reported (or the pipe ends); returns the last step seen.
long ReadSteps(int fd, int count, long last, std::string& pending) {
    char buf[256];
    while (count > 0) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) break;
        pending.append(buf, static_cast<size_t>(n));
        for (size_t nl; (nl = pending.find('\n')) != std::string::npos; pending.erase(0, nl + 1)) {
            last = std::stol(pending.substr(0, nl));
            --count;
        }
    }
    return last;
}

bool Holds(const Preferences& p, long step) {
    save_steps::Content c = save_steps::After(step);
    return p.GetInt("CoinsNumberKey", -1) == c.coins && p.GetFloat("SoundSettings", -1) == c.sound &&
           p.GetFloat("SenseSettings", -1) == c.sense;
}

TEST(PreferencesUnderKill, TheFileAlwaysHoldsTheOldOrTheNewSave) {
    TempFolder dir;
    std::string file = dir.File("prefs.json");
    std::mt19937 random(20261224);
    long step = 0;  // what the file holds
    int kills = 0;
    auto started = std::chrono::steady_clock::now();
    // A few hundred kills, and never more than half a minute of them on a slow machine.
    while (kills < 300 && std::chrono::steady_clock::now() - started < std::chrono::seconds(30)) {
        Saver s = Start(file, step);
        ASSERT_GT(s.pid, 0);
        std::string pending;
        long acked = ReadSteps(s.out, static_cast<int>(random() % 4), step, pending);
        // Then a random stretch into the next save before the kill.
        volatile unsigned spin = random() % 200000;
        while (spin > 0) {
            spin = spin - 1;
        }
        ::kill(s.pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(s.pid, &status, 0), s.pid);
        acked = ReadSteps(s.out, 1 << 30, acked, pending);  // what it said before it died
        ::close(s.out);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the helper stopped by itself with " << WEXITSTATUS(status)
                                         << " at step " << step;
        ++kills;

        LogCapture log;
        Preferences p(file);
        ASSERT_TRUE(log.Lines().empty()) << "kill " << kills << ": " << log.Lines()[0].text;
        if (Holds(p, acked + 1)) step = acked + 1;  // killed after the rename, before it said so
        else {
            ASSERT_TRUE(Holds(p, acked)) << "kill " << kills << ": the file holds neither step " << acked << " nor "
                                         << acked + 1;
            step = acked;
        }
    }
    EXPECT_GE(kills, 100) << "too few kills to mean much";
    EXPECT_GT(step, 0) << "no save ever finished";
    // The killed saves' temporary files do not pile up.
    int temporaries = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
        temporaries += e.path().filename().string().rfind("prefs.json.tmp", 0) == 0;
    EXPECT_LE(temporaries, 1);
}

}  // namespace
