// The connectivity check against a server of the test's own: the probe's rhythm on real time
// (also while the game is paused), going offline and back, and equal answers touching nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/ads/InternetManager.h"
#include "tests/game/ads/ProbeServer.h"
#include "tests/support/GameServices.h"
#include "tests/support/TestSupport.h"

using namespace engine;
using testing_support::FindObject;
using testing_support::FixturePath;
using testing_support::TestEngine;

namespace {

constexpr double Dt = 0.02;  // 50 frames are one second of real time on the test's clock

class Connectivity : public ::testing::Test {
protected:
    void Start() {
        testing_support::Options().probeAddress = server.Url();
        ASSERT_NE(env.Load("Connectivity"), nullptr);
        check = FindObject(env.World(), "Internet")->GetComponent<InternetManager>();
        window = FindObject(env.World(), "OfflineWindow");
        ASSERT_TRUE(check && window && check->CheckOn());
    }
    // Frames until every probe sent has answered (the countdown stands still meanwhile, but
    // for the very first probe, and that one answers at once on loopback).
    void AwaitAnswer() {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (check->ProbesAnswered() < check->ProbesStarted() && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            env.Frames(1);
        }
        ASSERT_EQ(check->ProbesAnswered(), check->ProbesStarted()) << "a probe never answered";
    }
    // Frames of the test's clock until the next probe starts; returns how many.
    int FramesToNextProbe() {
        int started = check->ProbesStarted();
        int frames = 0;
        while (check->ProbesStarted() == started && frames < 1000) {
            env.Frames(1);
            ++frames;
        }
        return frames;
    }

    ProbeServer server;
    TestEngine env{FixturePath("ads"), Dt};
    testing_support::TestEngine& services = testing_support::AddGameServices(env);
    InternetManager* check = nullptr;
    GameObject* window = nullptr;
};

TEST_F(Connectivity, ProbesEveryFiveSecondsOnlineAndEveryTwoOfflineOnRealTimeWhilePaused) {
    Start();
    // The first probe starts before the first frame and answers well within the first 5 s.
    AwaitAnswer();
    EXPECT_TRUE(check->IsConnected());
    Time::SetTimeScale(0);  // the main menu
    EXPECT_FLOAT_EQ(check->TimeCheck(), InternetManager::OnlineInterval);
    EXPECT_NEAR(FramesToNextProbe(), 250, 1);  // 5 s, to a frame
    AwaitAnswer();

    server.Down();
    EXPECT_NEAR(FramesToNextProbe(), 250, 1);  // 5 s, to a frame
    AwaitAnswer();
    EXPECT_FALSE(check->IsConnected());
    EXPECT_FLOAT_EQ(check->TimeCheck(), InternetManager::OfflineInterval);
    EXPECT_NEAR(FramesToNextProbe(), 100, 1);  // 2 s
    AwaitAnswer();
}

TEST_F(Connectivity, OfflineFreezesBehindTheWindowAndBackOnlineRestoresTheTimeScaleOfBefore) {
    for (float before : {1.0f, 0.0f}) {  // a run, then a menu that had the game stopped
        SCOPED_TRACE(before);
        server.Up();
        if (!check) Start();
        AwaitAnswer();
        ASSERT_TRUE(check->IsConnected());
        Time::SetTimeScale(before);

        server.Down();
        FramesToNextProbe();
        AwaitAnswer();
        EXPECT_FALSE(check->IsConnected());
        EXPECT_TRUE(window->ActiveSelf());
        EXPECT_FLOAT_EQ(Time::TimeScale(), 0);

        server.Up();
        FramesToNextProbe();
        AwaitAnswer();
        EXPECT_TRUE(check->IsConnected());
        EXPECT_FALSE(window->ActiveSelf());
        EXPECT_FLOAT_EQ(Time::TimeScale(), before);
    }
}

TEST_F(Connectivity, EqualAnswersTouchNeitherTheWindowNorTheTimeScale) {
    Start();
    AwaitAnswer();
    Time::SetTimeScale(0.5f);
    window->SetActive(true);  // whatever else showed it
    FramesToNextProbe();
    AwaitAnswer();
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.5f);
    EXPECT_TRUE(window->ActiveSelf());

    server.Down();
    FramesToNextProbe();
    AwaitAnswer();
    Time::SetTimeScale(0.25f);
    window->SetActive(false);
    FramesToNextProbe();
    AwaitAnswer();
    EXPECT_FALSE(check->IsConnected());
    // The scale asked for meanwhile stays asked for; the offline hold keeps time at 0 over it.
    EXPECT_FLOAT_EQ(Time::RequestedTimeScale(), 0.25f);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0);
    EXPECT_FALSE(window->ActiveSelf());
}

TEST(ConnectivityOff, AnEmptyProbeAddressSwitchesTheCheckOffWithOneLine) {
    TestEngine env{FixturePath("ads")};
    std::vector<std::string> lines;
    int id = Log::AddListener([&](const LogLine& l) {
        if (l.text.find("Connectivity check") != std::string::npos) lines.push_back(l.text);
    });
    ASSERT_NE(env.Load("Connectivity"), nullptr);  // the shipped configuration has no address
    auto* check = FindObject(env.World(), "Internet")->GetComponent<InternetManager>();
    env.Frames(400);
    Log::RemoveListener(id);
    EXPECT_FALSE(check->CheckOn());
    EXPECT_EQ(check->ProbesStarted(), 0);
    EXPECT_TRUE(check->IsConnected());
    EXPECT_EQ(lines, std::vector<std::string>{"Connectivity check off: no probe address configured"});
}

}  // namespace
