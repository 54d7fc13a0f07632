// The whole road of a coin, on the real game and scenes: earned from a rewarded house advert in
// a window, kept through a kill -9 of the game, and spent at the next launch on an item that
// lands in an inventory slot.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <thread>

#include "tests/support/Processes.h"
#include "tests/support/StoredPreferences.h"
#include "tests/support/TestSupport.h"

using testing_support::TempFolder;

namespace {

// Starts argv in a process group of its own (so that one signal reaches the game, xvfb-run and
// its X server); the game's output goes to `logFile`.
pid_t StartGroup(const std::vector<std::string>& args, const std::string& logFile) {
    pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        FILE* log = std::fopen(logFile.c_str(), "w");
        if (log) {
            dup2(fileno(log), STDOUT_FILENO);
            dup2(fileno(log), STDERR_FILENO);
        }
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    if (pid > 0) setpgid(pid, pid);
    return pid;
}

bool LockFree(const std::string& lockFile) {
    int fd = open(lockFile.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return true;
    bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
    close(fd);
    return free;
}

bool WaitFor(const std::function<bool()>& done, std::chrono::seconds limit) {
    auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

// The scene object at `path` ("GameCanvas/GameplayUI/..."), searched in every dumped scene.
const nlohmann::json* Find(const nlohmann::json& dump, const std::string& path) {
    for (const nlohmann::json& scene : dump["scenes"]) {
        const nlohmann::json* level = &scene["objects"];
        const nlohmann::json* found = nullptr;
        size_t start = 0;
        while (level && start <= path.size()) {
            size_t end = path.find('/', start);
            std::string name = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
            found = nullptr;
            for (const nlohmann::json& o : *level)
                if (o["name"] == name) found = &o;
            if (!found || end == std::string::npos) break;
            level = &(*found)["children"];
            start = end + 1;
        }
        if (found) return found;
    }
    return nullptr;
}

TEST(CoinEndToEnd, ACoinFromARewardedAdvertSurvivesAKillAndBuysAnItemAtTheNextLaunch) {
    if (!testing_support::OnPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    TempFolder folder;
    std::string data = folder.File("data");
    ASSERT_EQ(std::system(("mkdir -p " + data).c_str()), 0);
    folder.Write("data/prefs.json", R"({"LastQualityPresetKey": 0})");  // not a first launch: no benchmark
    // In the shop from the main menu (with seconds to spare for a slow machine to load the scene):
    // the plus button (there once the rewarded advert has loaded),
    // its dialog's watch button; the house advert counts down and rewards one coin.
    folder.Write("earn.txt", "time 4 press ShopButton\ntime 7 press PlusCoinsButton\ntime 8 press WatchButton\n");
    pid_t game = StartGroup({"xvfb-run", "-a", "-s", "-screen 0 1280x720x24", GRUTH_BINARY, "--data-dir", data,
                             "--input", folder.File("earn.txt")},
                            folder.File("earn.log"));
    ASSERT_GT(game, 0);
    bool earned = WaitFor([&] { return ReadJsonFile(data + "/prefs.json").value("CoinsNumberKey", 0) == 1; },
                          std::chrono::seconds(120));
    kill(-game, SIGKILL);
    int status = 0;
    waitpid(game, &status, 0);
    // The game itself is a grandchild: the next launch must not find it still holding the data
    // folder's lock (it would play without saving).
    ASSERT_TRUE(WaitFor([&] { return kill(-game, 0) != 0 && LockFree(data + "/prefs.json.lock"); },
                        std::chrono::seconds(20)));
    ASSERT_TRUE(earned) << "no coin was stored; see " << folder.File("earn.log");
    EXPECT_TRUE(WIFSIGNALED(status)) << "killed, not quit";

    // The next launch, headless: the coin is there and buys the spray (one coin) in the shop.
    folder.Write("spend.txt", "time 2 press ShopButton\ntime 3 press ShopEntry\ntime 3.5 press BuyButton\n");
    std::string dump = folder.File("dump.json");
    std::string command = std::string(GRUTH_BINARY) + " --headless --dt 0.02 --frames 250 --data-dir " + data +
                          " --input " + folder.File("spend.txt") + " --dump-state " + dump + " > " +
                          folder.File("spend.log") + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << "see " << folder.File("spend.log");
    nlohmann::json state = ReadJsonFile(dump);
    EXPECT_EQ(ReadJsonFile(data + "/prefs.json").value("CoinsNumberKey", -1), 0) << "the coin was spent";
    const nlohmann::json* icon = Find(state, "GameCanvas/GameplayUI/InventoryRow/Slot1/Icon");
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE((*icon)["active"].get<bool>());
    bool spray = false;
    for (const nlohmann::json& c : (*icon)["components"])
        if (c["type"] == "Image") spray = c["fields"]["Sprite"] == "ui/items/Spray.png";
    EXPECT_TRUE(spray) << "the bought spray is in the first slot";
    const nlohmann::json* stock = Find(state, "Services/Shop Spray");
    ASSERT_NE(stock, nullptr);
    EXPECT_FALSE((*stock)["active"].get<bool>()) << "taken into the inventory, not put in the house";
}

}  // namespace
