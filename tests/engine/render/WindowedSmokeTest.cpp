// The game in a real window under Xvfb (Mesa's software OpenGL): a fixture
// scene is rendered and the saved screenshot's pixels are checked.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/engine/render/Processes.h"
#include "tests/support/TestSupport.h"

namespace {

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
    using testing_support::OnPath;
    using testing_support::Spawn;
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
