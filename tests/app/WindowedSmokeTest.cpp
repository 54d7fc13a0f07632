// The game in a real window under Xvfb (Mesa's software OpenGL): a fixture
// scene is rendered and the saved screenshot's pixels are checked.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/Processes.h"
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

// Renders frame `frames` of a fixture scene in a 1280 x 720 window under Xvfb.
Picture Render(const std::string& scene, const char* frames) {
    Picture p;
    testing_support::TempFolder tmp;
    std::string shot = tmp.File("shot.png");
    int rc = testing_support::Spawn({"xvfb-run", "-a", "-s", "-screen 0 1280x720x24", GRUTH_BINARY, "--scenes",
                                     testing_support::FixturePath("render"), "--scene", scene, "--data-dir",
                                     tmp.File("data"), "--width", "1280", "--height", "720", "--screenshot", shot,
                                     "--frames", frames});
    EXPECT_EQ(rc, 0);
    int n = 0;
    unsigned char* data = stbi_load(shot.c_str(), &p.w, &p.h, &n, 3);
    EXPECT_NE(data, nullptr) << "no PNG at " << shot;
    if (data) {
        p.px.assign(data, data + static_cast<size_t>(p.w) * p.h * 3);
        stbi_image_free(data);
    }
    EXPECT_EQ(p.w, 1280);
    EXPECT_EQ(p.h, 720);
    return p;
}

auto bright = [](const unsigned char* c) { return c[0] > 180 && c[1] > 180 && c[2] > 170; };

TEST(WindowedSmoke, LitCubeAndUiTextReachTheScreen) {
    if (!testing_support::OnPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    Picture p = Render("Smoke", "30");
    if (p.px.empty()) return;
    auto red = [](const unsigned char* c) { return c[0] > 120 && c[0] > 2 * c[1] && c[0] > 2 * c[2]; };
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

// Objects that share their lights are drawn in one call, the rest in calls of
// their own: each must still come out in its own colour, in its own place,
// under its own lights.
TEST(WindowedSmoke, SharedCallsKeepEachObjectsColourPlaceAndLights) {
    if (!testing_support::OnPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    Picture p = Render("Batches", "5");
    if (p.px.empty()) return;
    // Two crates under the moon alone: red on the left, blue on the right.
    EXPECT_GT(p.Share(320, 320, 400, 400, [](const unsigned char* c) { return c[0] > 120 && c[0] > 3 * c[1] && c[0] > 3 * c[2]; }), 0.9);
    EXPECT_GT(p.Share(880, 320, 960, 400, [](const unsigned char* c) { return c[2] > 120 && c[2] > 3 * c[0]; }), 0.9);
    // The grey crate at the back also has the green lamp.
    EXPECT_GT(p.Share(620, 285, 660, 310, [](const unsigned char* c) { return c[1] > 150 && c[1] > c[0] + 60 && c[1] > c[2] + 60; }), 0.9);
    // The glowing textured sign above them.
    EXPECT_GT(p.Share(590, 120, 690, 220, [](const unsigned char* c) { return c[0] > 200 && c[1] > 200 && c[2] < 200; }), 0.9);
    // Nothing where nothing stands.
    EXPECT_LT(p.Share(0, 480, 1280, 720, [](const unsigned char* c) { return c[0] + c[1] + c[2] > 45; }), 0.01);
}

// Tiled walls: the tile texture (8 x 8 tiles with dark grout) repeats once a
// metre on a 4 m and on a 1 m wall alike, and far away, where dozens of tiles
// fall on one pixel, the mipmaps give their even average instead of a
// flicker of grout and tile.
TEST(WindowedSmoke, TexturesKeepTheirScaleAndAreMipmapped) {
    if (!testing_support::OnPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    Picture p = Render("Textures", "3");
    if (p.px.empty()) return;
    auto luma = [&](int x, int y) { const unsigned char* c = p.At(x, y); return (c[0] + c[1] + c[2]) / 3.0; };
    // Grout lines across a wall: dark dips in the wall's column profile (walls span y 300..420).
    auto groutLinesPerPixel = [&](int x0, int x1) {
        std::vector<double> profile;
        for (int x = x0; x < x1; ++x) {
            double sum = 0;
            for (int y = 310; y < 410; ++y) sum += luma(x, y);
            profile.push_back(sum / 100);
        }
        auto [lo, hi] = std::minmax_element(profile.begin(), profile.end());
        const double cut = (*lo + *hi) / 2;
        int lines = 0;
        for (size_t i = 1; i < profile.size(); ++i) lines += profile[i] < cut && profile[i - 1] >= cut;
        return static_cast<double>(lines) / (x1 - x0);
    };
    const double longWall = groutLinesPerPixel(210, 690), shortWall = groutLinesPerPixel(810, 920);
    EXPECT_GT(longWall, 0.04) << "the long wall shows its tiles";  // 8 lines per metre, about 125 px per metre
    EXPECT_NEAR(shortWall / longWall, 1.0, 0.2) << "long " << longWall << " short " << shortWall;
    double lo = 255, hi = 0, sum = 0;
    for (int y = 245; y < 275; ++y)
        for (int x = 580; x < 700; ++x) lo = std::min(lo, luma(x, y)), hi = std::max(hi, luma(x, y)), sum += luma(x, y);
    EXPECT_LT(hi - lo, 40) << "the far wall is an even blend";
    EXPECT_GT(sum / (30 * 120), 100) << "and textured, not missing";
}

// Each face of a box gets only the lights that can reach it: what a lamp, a
// narrow spot light and the moon light must come out lit, on turned and
// squashed boxes too, and the moon (added per corner) lights a thin box's
// front as brightly as a cube's.
TEST(WindowedSmoke, LightsReachTheFacesInFrontOfThem) {
    if (!testing_support::OnPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    Picture p = Render("Faces", "3");
    if (p.px.empty()) return;
    auto mean = [&](int x0, int y0, int x1, int y1, int channel) {
        double sum = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) sum += p.At(x, y)[channel];
        return sum / ((x1 - x0) * (y1 - y0));
    };
    auto green = [](const unsigned char* c) { return c[1] > 150 && c[1] > c[0] + 80 && c[1] > c[2] + 80; };
    auto blue = [](const unsigned char* c) { return c[2] > 150 && c[2] > c[0] + 80 && c[2] > c[1] + 80; };
    EXPECT_GT(p.Share(650, 320, 720, 400, green), 0.9) << "the turned, stretched crate's front under the lamp";
    EXPECT_GT(mean(532, 330, 540, 400, 1), mean(532, 330, 540, 400, 0) + 25) << "the cube's side towards the lamp";
    EXPECT_GT(p.Share(925, 335, 960, 370, blue), 0.9) << "the spot light's patch on the far crate";
    // A faint lamp with a long reach comes before the spot in the frame's lights; the spot's cone
    // still holds.
    EXPECT_LT(p.Share(878, 300, 900, 330, blue), 0.05) << "the far crate outside the spot light's cone";
    const double thin = mean(300, 320, 360, 390, 0), cube = mean(425, 320, 445, 390, 0);
    EXPECT_GT(thin, 40) << "the moon lights the thin crate";
    EXPECT_NEAR(thin, cube, 6) << "and as brightly as the cube beside it";
}

// The map's last picture on a quad facing the camera: the garage's red mark is in its top right
// corner, as in the picture file, not in the bottom right (a picture stood on its head).
TEST(WindowedSmoke, PicturesOnMeshesStandTheRightWayUp) {
    if (!testing_support::OnPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    Picture p = Render("Upright", "3");
    if (p.px.empty()) return;
    auto red = [](const unsigned char* c) { return c[0] > 150 && c[1] < 80 && c[2] < 80; };
    EXPECT_GT(p.Share(755, 187, 785, 217, red), 0.1) << "the mark near the top";
    EXPECT_LT(p.Share(755, 505, 785, 535, red), 0.01) << "nothing of it near the bottom";
}

TEST(WindowedSmoke, OnScreenControlsAndKeyHintsAreDrawn) {
    if (!testing_support::OnPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    Picture p = Render("Play", "5");
    if (p.px.empty()) return;
    auto grey = [](const unsigned char* c) { return c[0] > 80 && c[0] < 200 && c[1] > 80 && c[2] > 80; };
    // The joystick's ring (centre 160, 560, radius about 113 px) and its knob in the middle.
    EXPECT_GT(p.Share(44, 550, 52, 570, grey), 0.5);
    EXPECT_GT(p.Share(268, 550, 276, 570, grey), 0.5);
    EXPECT_GT(p.Share(150, 550, 170, 570, [](const unsigned char* c) { return c[0] > 150; }), 0.9);
    EXPECT_LT(p.Share(95, 535, 105, 545, [](const unsigned char* c) { return c[0] > 150; }), 0.1) << "ring and knob, not a disc";
    // "E" on its dark label at the interact button's upper right corner (button x 1080..1220, y 400..540).
    EXPECT_GT(p.Share(1188, 402, 1218, 428, bright), 0.01);
    EXPECT_GT(p.Share(1188, 402, 1218, 428, [](const unsigned char* c) { return c[0] < 60; }), 0.3);
}

TEST(WindowedSmoke, TurnedUiIsDrawnTurned) {
    if (!testing_support::OnPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    Picture p = Render("Turned", "3");
    if (p.px.empty()) return;
    // A 400 x 24 bar in the middle, turned 45 degrees counter-clockwise: it runs from the
    // lower left to the upper right (window y grows downwards).
    EXPECT_GT(p.Share(635, 355, 645, 365, bright), 0.9);
    EXPECT_GT(p.Share(735, 255, 745, 265, bright), 0.9);
    EXPECT_GT(p.Share(535, 455, 545, 465, bright), 0.9);
    EXPECT_LT(p.Share(735, 455, 745, 465, bright), 0.01);
    EXPECT_LT(p.Share(800, 350, 840, 370, bright), 0.01) << "nothing where it stood upright";
}

}  // namespace
