// The game in a real window under Xvfb (Mesa's software OpenGL): a fixture
// scene is rendered and the saved screenshot's pixels are checked.
#include <gtest/gtest.h>
#include <spawn.h>
#include <stb_image.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

extern char** environ;

namespace {

// Runs argv without a shell; returns the exit status (-1 when it could not start).
// Under AddressSanitizer the game still stops at any memory error, but its leak
// report is turned off: Mesa's and D-Bus's allocations at exit come from system
// libraries (some already unloaded, so they cannot be suppressed by name); the
// headless suite checks the game's own code for leaks.
int Spawn(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env;
    bool asanSet = false;
    for (char** e = environ; *e; ++e) {
        env.emplace_back(*e);
        if (env.back().rfind("ASAN_OPTIONS=", 0) == 0) {
            env.back() += ":detect_leaks=0";
            asanSet = true;
        }
    }
    if (!asanSet) env.emplace_back("ASAN_OPTIONS=detect_leaks=0");
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    for (size_t start = 0; start <= dirs.size();) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        if (std::filesystem::exists(dirs.substr(start, end - start) + "/" + program)) return true;
        start = end + 1;
    }
    return false;
}

struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> px;
    const unsigned char* At(int x, int y) const { return &px[(static_cast<size_t>(y) * w + x) * 3]; }
    // Share of pixels in the box for which `test` holds.
    template <typename F>
    double Share(int x0, int y0, int x1, int y1, F test) const {
        int hits = 0, all = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x, ++all)
                if (test(At(x, y))) ++hits;
        return all ? static_cast<double>(hits) / all : 0;
    }
};

TEST(WindowedSmoke, LitCubeAndUiTextReachTheScreen) {
    if (!OnPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    testing_support::TempFolder tmp;
    std::string shot = tmp.File("shot.png");
    int rc = Spawn({"xvfb-run", "-a", "-s", "-screen 0 1280x720x24", GRUTH_BINARY, "--scenes",
                  testing_support::FixturePath("render"), "--scene", "Smoke", "--data-dir", tmp.File("data"),
                  "--width", "1280", "--height", "720", "--screenshot", shot, "--frames", "30"});
    ASSERT_EQ(rc, 0);
    Picture p;
    int n = 0;
    unsigned char* data = stbi_load(shot.c_str(), &p.w, &p.h, &n, 3);
    ASSERT_NE(data, nullptr) << "no PNG at " << shot;
    p.px.assign(data, data + static_cast<size_t>(p.w) * p.h * 3);
    stbi_image_free(data);
    ASSERT_EQ(p.w, 1280);
    ASSERT_EQ(p.h, 720);

    auto red = [](const unsigned char* c) { return c[0] > 120 && c[0] > 2 * c[1] && c[0] > 2 * c[2]; };
    auto bright = [](const unsigned char* c) { return c[0] > 180 && c[1] > 180 && c[2] > 170; };
    auto lit = [](const unsigned char* c) { return c[0] + c[1] + c[2] > 45; };
    // The flashlit red crate fills the middle of the view.
    EXPECT_GT(p.Share(540, 300, 740, 500, red), 0.8);
    // The title's light glyphs at the top centre, and nothing of the sort in the dark corner below it.
    EXPECT_GT(p.Share(380, 24, 900, 80, bright), 0.1);
    EXPECT_LT(p.Share(0, 120, 200, 200, bright), 0.01);
    // The coin text (yellow) sits in its box at the bottom right.
    EXPECT_GT(p.Share(1150, 640, 1256, 690, [](const unsigned char* c) { return c[0] > 180 && c[1] > 140 && c[2] < 120; }), 0.05);
    // Not a black frame: a tenth or more of this dark scene is lit, but the corners stay dark.
    EXPECT_GT(p.Share(0, 0, p.w, p.h, lit), 0.1);
    EXPECT_LT(p.Share(0, 0, 80, 80, lit), 0.2);
}

}  // namespace
