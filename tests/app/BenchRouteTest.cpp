// The benchmark route: its figures, and a headless walk of the house from the command line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "game/bench/BenchRoute.h"
#include "tests/support/TestSupport.h"

using testing_support::TempFolder;

TEST(BenchRoute, FiguresAreNearestRankPercentilesOfTheFrames) {
    std::vector<double> ms;
    for (int i = 100; i >= 1; --i) ms.push_back(i);  // 1 .. 100 ms, in any order
    BenchRoute::Figures f = BenchRoute::Summarise(ms);
    EXPECT_EQ(f.frames, 100u);
    EXPECT_DOUBLE_EQ(f.median, 50.5);
    EXPECT_DOUBLE_EQ(f.p90, 90);
    EXPECT_DOUBLE_EQ(f.p99, 99);
    EXPECT_DOUBLE_EQ(f.worst, 100);
    EXPECT_NEAR(f.fps, 1000.0 * 100 / 5050, 1e-9);  // frames over the time they took

    BenchRoute::Figures one = BenchRoute::Summarise({20});
    EXPECT_DOUBLE_EQ(one.median, 20);
    EXPECT_DOUBLE_EQ(one.p99, 20);
    EXPECT_DOUBLE_EQ(one.fps, 50);
    EXPECT_EQ(BenchRoute::Summarise({}).frames, 0u);
}

TEST(BenchRoute, EveryStretchOfTheHouseHasItsPathsForBothWalkers) {
    const BenchRoute::Route* house = BenchRoute::Find("house");
    ASSERT_NE(house, nullptr);
    EXPECT_EQ(BenchRoute::Find("attic"), nullptr);
    std::vector<std::string> names;
    for (const auto& s : house->stretches) names.push_back(s.name);
    EXPECT_EQ(names, (std::vector<std::string>{"hall", "corridor", "living room", "stairs", "kitchen"}));
    for (const auto* path : {&house->player, &house->gruth}) {
        ASSERT_FALSE(path->empty());
        EXPECT_EQ(path->front().time, 0);
        EXPECT_GE(path->back().time, house->stretches.back().end);
        for (size_t i = 1; i < path->size(); ++i) EXPECT_GE((*path)[i].time, (*path)[i - 1].time) << i;
    }
}

// The route walks by game time, so a headless walk draws the same frames as a windowed one:
// 32 s at 60 frames a second. A preset given for the run leaves the stored one as it was.
TEST(BenchRoute, AHeadlessWalkOfTheHouseReportsEachStretchAndKeepsTheStoredPreset) {
    TempFolder data;
    data.Write("prefs.json", R"({"LastQualityPresetKey": 4})");
    const std::string report = data.File("route.json");
    const std::string cmd = std::string(GRUTH_BINARY) + " --headless --bench-route house --quality 1 --data-dir " + data.Path() +
                            " --route-report " + report + " > " + data.File("out.txt") + " 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream in(report);
    nlohmann::json j = nlohmann::json::parse(in);
    EXPECT_EQ(j["route"], "house");
    EXPECT_EQ(j["complete"], true);
    EXPECT_EQ(j["qualityName"], "Low");
    EXPECT_EQ(j["measured"], "headless");
    ASSERT_EQ(j["stretches"].size(), 5u);
    size_t frames = 0;
    for (const auto& s : j["stretches"]) {
        frames += s["frames"].get<size_t>();
        EXPECT_GT(s["frames"].get<size_t>(), 200u) << s["name"];
        EXPECT_LE(s["medianMs"].get<double>(), s["p90Ms"].get<double>());
        EXPECT_LE(s["p99Ms"].get<double>(), s["worstMs"].get<double>());
    }
    EXPECT_NEAR(static_cast<double>(frames), 32 * 60, 2);
    EXPECT_EQ(j["whole"]["frames"].get<size_t>(), frames);
    // The frames over the mark are counted, the slowest few listed slowest first with where they fell.
    const auto& slowest = j["slowestAfterFirstSecond"];
    EXPECT_LE(slowest.size(), std::min<size_t>(5, j["framesOver50MsAfterFirstSecond"].get<size_t>()));
    for (size_t i = 0; i < slowest.size(); ++i) {
        EXPECT_GT(slowest[i]["ms"].get<double>(), 50);
        EXPECT_NE(slowest[i]["where"].get<std::string>().find(" s of the route, in the "), std::string::npos);
        if (i > 0) {
            EXPECT_LE(slowest[i]["ms"].get<double>(), slowest[i - 1]["ms"].get<double>());
        }
    }
    std::ifstream prefs(data.File("prefs.json"));
    EXPECT_EQ(nlohmann::json::parse(prefs)["LastQualityPresetKey"], 4);
}
