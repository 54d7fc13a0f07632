// The log reaches the terminal, its file and listeners; the random stream repeats for a seed.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "tests/support/TestSupport.h"

using namespace engine;

namespace {

TEST(Log, LinesReachTheFileAndEveryCapture) {
    testing_support::TempFolder dir;
    Log::SetEcho(false);
    ASSERT_TRUE(Log::OpenFile(dir.File("gruth.log")));
    LogCapture capture;
    Log::Info("SetQualityLevel 2");
    Log::Error("Queue error!");
    Log::CloseFile();
    EXPECT_EQ(capture.Infos(), std::vector<std::string>{"SetQualityLevel 2"});
    EXPECT_EQ(capture.Errors(), std::vector<std::string>{"Queue error!"});
    EXPECT_EQ(capture.Count("Queue error!"), 1);
    std::ifstream in(dir.File("gruth.log"));
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "[info] SetQualityLevel 2\n[error] Queue error!\n");
}

TEST(Random, ASeedRepeatsItsStreamAndRangesKeepTheirBounds) {
    auto draw = [] {
        std::vector<float> v;
        for (int i = 0; i < 5; ++i) v.push_back(Random::Range(0.0f, 10.0f));
        return v;
    };
    Random::InitState(7);
    auto a = draw();
    Random::InitState(7);
    EXPECT_EQ(draw(), a);

    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int n = Random::Range(2, 5);
        ASSERT_GE(n, 2);
        ASSERT_LT(n, 5) << "the upper bound of an integer range is left out";
        seen.insert(n);
        float f = Random::Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(Random::Range(3, 3), 3) << "an empty range gives its lower end";
}

// The integer draw is the raw mt19937 output, rejected above the last whole
// multiple of the range and reduced modulo it: the level tools reproduce every
// layout from exactly this, so these values must never change.
TEST(Random, IntegerDrawsFollowTheRawStreamWithRejection) {
    Random::InitState(42);
    std::vector<int> digits;
    for (int i = 0; i < 5; ++i) digits.push_back(Random::Range(0, 10));
    EXPECT_EQ(digits, (std::vector<int>{2, 7, 6, 4, 6}));
    EXPECT_EQ(Random::Range(1, 1001), 336);
    EXPECT_EQ(Random::Range(-5, 5), -5);
    EXPECT_EQ(Random::Range(0, 3), 2);
}

}  // namespace
