// The log reaches the terminal, its file and listeners; the random stream repeats for a seed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <cctype>
#include <string_view>
#include <set>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "tests/support/TestSupport.h"

using namespace engine;

namespace {

// "2026-12-24T00:26:26.123Z ": digits where the pattern has 'd'.
constexpr std::string_view kStampPattern = "dddd-dd-ddTdd:dd:dd.dddZ ";
constexpr size_t kStampLength = kStampPattern.size();
bool Stamped(const std::string& line) {
    if (line.size() < kStampLength) return false;
    for (size_t i = 0; i < kStampLength; ++i)
        if (kStampPattern[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(line[i])) : line[i] != kStampPattern[i])
            return false;
    return true;
}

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
    // Each line in the file carries the time it was logged.
    std::istringstream lines(text.str());
    std::vector<std::string> got;
    for (std::string line; std::getline(lines, line);) {
        EXPECT_TRUE(Stamped(line)) << line;
        got.push_back(line.substr(std::min(line.size(), kStampLength)));
    }
    EXPECT_EQ(got, (std::vector<std::string>{"[info] SetQualityLevel 2", "[error] Queue error!"}));
}

TEST(Log, TheFileRotatesAtItsLimitKeepingTheNewestLines) {
    testing_support::TempFolder dir;
    Log::SetEcho(false);
    const size_t limit = 2000;
    dir.Write("gruth.log", std::string(1500, 'x') + "\n");  // a previous run's log counts towards the limit
    ASSERT_TRUE(Log::OpenFile(dir.File("gruth.log"), limit));
    for (int i = 0; i < 400; ++i) Log::Info("line " + std::to_string(i) + std::string(40, '.'));
    Log::CloseFile();
    std::vector<std::string> files = {"gruth.log", "gruth.log.1", "gruth.log.2", "gruth.log.3"};
    for (const std::string& f : files) {
        ASSERT_TRUE(std::filesystem::exists(dir.File(f))) << f;
        EXPECT_LE(std::filesystem::file_size(dir.File(f)), limit + 100) << f;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.File("gruth.log.4"))) << "the oldest is dropped";
    std::ifstream newest(dir.File("gruth.log"));
    std::string last, line;
    while (std::getline(newest, line)) last = line;
    EXPECT_NE(last.find("line 399."), std::string::npos) << last;
    std::ifstream older(dir.File("gruth.log.1"));
    std::getline(older, line);
    EXPECT_NE(line.find("[info] line "), std::string::npos) << line;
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
