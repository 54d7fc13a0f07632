// A video on screen: the player's decoded frames reach the raw image, which is
// only drawn while the clip plays, and play on while the time scale is 0.
#include <gtest/gtest.h>

#include "engine/core/Assets.h"
#include "engine/core/Time.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/VideoView.h"
#include "tests/support/TestSupport.h"

using namespace engine;
using testing_support::FixturePath;
using testing_support::TestEngine;

namespace {

TEST(VideoView, FramesReachTheRawImageWhileThePlayerPlays) {
    std::string root = Assets::Root();
    Assets::SetRoot(FixturePath(""));
    VideoPlayer::SetDecodeFrames(true);
    {
        TestEngine env(FixturePath("ui"));
        auto* ui = &env.Get().AddSystem<UiSystem>();
        ASSERT_NE(env.Load("Video"), nullptr);
        GameObject* intro = env.World().Find("Intro");
        auto* player = intro->GetComponent<VideoPlayer>();
        auto* image = intro->GetComponent<RawImage>();
        env.Frames(1);
        EXPECT_FALSE(image->Enabled()) << "nothing to show before Play";
        EXPECT_TRUE(ui->DrawList().empty());

        Time::SetTimeScale(0);  // a paused game still shows its video
        player->Play();
        env.Frames(5);
        ASSERT_TRUE(player->IsPlaying());
        EXPECT_TRUE(image->Enabled());
        ASSERT_NE(image->Pixels(), nullptr);
        EXPECT_EQ(image->Pixels()->width, player->Width());
        EXPECT_EQ(image->Pixels()->height, player->Height());
        EXPECT_EQ(image->Pixels()->rgba, player->Frame());
        uint64_t seen = image->Pixels()->version;
        env.Frames(5);
        EXPECT_GT(image->Pixels()->version, seen);
        ASSERT_EQ(ui->DrawList().size(), 1u);
        EXPECT_EQ(ui->DrawList()[0].graphic, image);

        player->Stop();
        env.Frames(1);
        EXPECT_FALSE(image->Enabled());
        Time::SetTimeScale(1);
    }
    VideoPlayer::SetDecodeFrames(false);
    Assets::SetRoot(root);
}

}  // namespace
