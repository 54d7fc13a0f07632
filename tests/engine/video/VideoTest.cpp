/*
 * Checks video playback on two levels. The decoder is used directly on files, for pictures, sound,
 * lengths and error texts, while the player runs inside a loaded scene that is stepped frame by
 * frame. Player tests go through one fixture, which loads the scene, finds players by name and
 * records the frames in which they report their end. A frame lasts 1/50 s, so a clip of one second
 * ends in frame 50. The time scale and the decoding switch are shared by the whole program, so the
 * fixture resets them when it goes.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/video/VideoDecoder.h"
#include "engine/video/VideoPlayer.h"
#include "tests/support/TestSupport.h"

using namespace engine;
using testing_support::FixturePath;
using testing_support::TestEngine;

namespace {

struct Cinema {
    TestEngine test{FixturePath("video/scenes")};
    Cinema() {
        // Set before the scene is loaded, so that the clip paths in it are looked up among the
        // fixtures.
        Assets::SetRoot(FixturePath(""));
        EXPECT_TRUE(test.Load("Cinema"));
    }
    // Both settings are static and would otherwise leak into the next test, also when a failed
    // ASSERT leaves this one early.
    ~Cinema() {
        Time::SetTimeScale(1);
        VideoPlayer::SetDecodeFrames(false);
    }
    VideoPlayer* Player(const char* name) { return test.World().Find(name)->GetComponent<VideoPlayer>(); }
    // Frame numbers (counted from now) in which `p` reported its end.
    std::vector<int> Ends(VideoPlayer* p, int frames) {
        std::vector<int> ends;
        int frame = 0;
        p->LoopPointReached.Add([&](VideoPlayer& who) {
            EXPECT_EQ(&who, p);
            ends.push_back(frame);
        });
        // `frame` is raised before each step, so the listener, which holds it by reference, notes
        // the number of the frame being run, counting from 1.
        for (frame = 1; frame <= frames; ++frame) test.Frames(1);
        // The listener refers to this function's locals and must not outlive the call.
        p->LoopPointReached.Clear();
        return ends;
    }
};

// Packs a pixel as 0xRRGGBBAA, so the alpha is the low byte. Coordinates are not checked: the
// caller must keep them inside the picture.
uint32_t Pixel(const std::vector<uint8_t>& rgba, int width, int x, int y) {
    const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

}  // namespace

TEST(VideoDecoder, ReadsLengthPicturesAndSound) {
    VideoDecoder d;
    // An empty string means success; otherwise the text gives the reason.
    ASSERT_EQ(d.Open(FixturePath("video/clip.mp4")), "");
    EXPECT_NEAR(d.Duration(), 1.0, 0.05);
    EXPECT_EQ(d.Width(), 160);
    EXPECT_EQ(d.Height(), 90);
    EXPECT_TRUE(d.HasAudio());
    std::vector<uint8_t> first, later;
    // Gives true only when a new picture has come due by the given time. At 25 pictures a second
    // the second is due at 0.04 s, so asking for 0.01 below gives false.
    ASSERT_TRUE(d.DecodeUntil(0, first));
    EXPECT_EQ(first.size(), 160u * 90u * 4u);
    EXPECT_FALSE(d.DecodeUntil(0.01, later)) << "the next picture is not due yet";
    ASSERT_TRUE(d.DecodeUntil(0.5, later));
    EXPECT_EQ(Pixel(first, 160, 80, 45) & 0xFF, 0xFFu) << "opaque";
    EXPECT_NE(first, later) << "the test picture moves";
    int frames = 0;
    std::vector<uint8_t> rgba;
    // The decoder already stands at 0.5 s, so without this the count would miss the first half.
    d.Rewind();
    while (d.DecodeNext(rgba)) ++frames;
    EXPECT_EQ(frames, 25);
    d.Rewind();
    ASSERT_TRUE(d.DecodeUntil(0, rgba));
    EXPECT_EQ(rgba, first) << "rewound to the first picture";

    PcmData sound;
    ASSERT_EQ(VideoDecoder::DecodeAudio(FixturePath("video/clip.mp4"), sound), "");
    EXPECT_EQ(sound.channels, 1);
    EXPECT_NEAR(double(sound.samples.size()) / sound.sampleRate, 1.0, 0.05);
}

// A sound track's clip takes its length from the file's headers and is decoded only when played:
// the headers must tell the length the decoded sound has.
TEST(VideoDecoder, TheHeadersGiveTheSoundTracksLength) {
    const std::string files[] = {FixturePath("video/clip.mp4"), std::string(GRUTH_ASSETS_DIR) + "/videos/intro.mp4",
                                 std::string(GRUTH_ASSETS_DIR) + "/videos/ending_0.mp4",
                                 std::string(GRUTH_ASSETS_DIR) + "/videos/ending_1.mp4"};
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        PcmData probed, decoded;
        size_t frames = 0;
        VideoDecoder d;
        ASSERT_EQ(d.Open(file), "");
        ASSERT_EQ(d.SoundInfo(probed, frames), "");
        ASSERT_EQ(VideoDecoder::DecodeAudio(file, decoded), "");
        EXPECT_EQ(probed.channels, decoded.channels);
        EXPECT_EQ(probed.sampleRate, decoded.sampleRate);
        // No samples shows that the length came from the headers, without decoding the track.
        EXPECT_TRUE(probed.samples.empty());
        // Samples of all channels lie in one list, so the division gives the length in frames, the
        // unit SoundInfo uses.
        size_t decodedFrames = decoded.samples.size() / static_cast<size_t>(decoded.channels);
        // The decoder also gives the encoder's padding of the last packet (under 1024 frames of
        // silence), which the headers leave out.
        EXPECT_LE(frames, decodedFrames);
        // Both counts are unsigned: if the headers gave too many frames, the difference would wrap
        // to a huge number and fail here too.
        EXPECT_LT(decodedFrames - frames, 2048u);
    }
    PcmData pcm;
    size_t frames = 0;
    VideoDecoder silent;
    ASSERT_EQ(silent.Open(FixturePath("video/testsrc-640x360.mp4")), "");
    EXPECT_NE(silent.SoundInfo(pcm, frames).find("has no sound"), std::string::npos);
}

TEST(VideoDecoder, ExplainsFilesItCannotPlay) {
    VideoDecoder d;
    EXPECT_NE(d.Open(FixturePath("video/none.mp4")).find("cannot open"), std::string::npos);
    // This file can be opened but holds only sound, so it is refused for a different reason than
    // the missing one.
    EXPECT_NE(d.Open(FixturePath("audio/beep.wav")).find("has no picture"), std::string::npos);
    EXPECT_FALSE(d.IsOpen());
    PcmData pcm;
    EXPECT_NE(VideoDecoder::DecodeAudio(FixturePath("video/testsrc-640x360.mp4"), pcm).find("has no sound"),
              std::string::npos);
}

TEST(VideoPlayer, TheEndNoticeComesOnTimeWhileTheTimeScaleIsZero) {
    Cinema c;
    VideoPlayer* intro = c.Player("Intro");
    Time::SetTimeScale(0);
    intro->Play();
    EXPECT_TRUE(intro->IsPlaying());
    EXPECT_DOUBLE_EQ(intro->Length(), 1.0);
    // Real time is what counts: with the scale at 0, scaled time would never reach the end.
    EXPECT_EQ(c.Ends(intro, 80), (std::vector<int>{50})) << "1 s at 50 frames a second";
    EXPECT_FALSE(intro->IsPlaying());
    EXPECT_EQ(c.Ends(c.Player("Loop"), 10), std::vector<int>{}) << "not started";
}

TEST(VideoPlayer, AStoppedOrHiddenPlayerGivesNoNotice) {
    Cinema c;
    VideoPlayer* intro = c.Player("Intro");
    intro->Play();
    c.test.Frames(10);
    intro->Stop();
    // 40 frames of the clip were left, so 60 are enough to catch a notice that should not come.
    EXPECT_EQ(c.Ends(intro, 60), std::vector<int>{});
    intro->Play();
    c.test.Frames(10);
    intro->Owner().SetActive(false);
    EXPECT_FALSE(intro->IsPlaying());
    // Showing the object again must not resume the clip.
    intro->Owner().SetActive(true);
    EXPECT_EQ(c.Ends(intro, 60), std::vector<int>{});
    intro->Play();
    // A resumed clip would have ended in frame 40.
    EXPECT_EQ(c.Ends(intro, 60), (std::vector<int>{50})) << "a new Play starts from the beginning";
}

TEST(VideoPlayer, LoopingPlayersReportEveryPass) {
    Cinema c;
    VideoPlayer* loop = c.Player("Loop");
    loop->Play();
    // 120 frames hold two full passes; the third would end in frame 150.
    EXPECT_EQ(c.Ends(loop, 120), (std::vector<int>{50, 100}));
    EXPECT_TRUE(loop->IsPlaying());
}

TEST(VideoPlayer, DecodesPicturesAndPlaysTheSoundTrack) {
    Cinema c;
    // Switched on before Play, since the picture is checked before any frame has run.
    VideoPlayer::SetDecodeFrames(true);
    VideoPlayer* intro = c.Player("Intro");
    intro->Play();
    EXPECT_EQ(intro->Width(), 160);
    EXPECT_EQ(intro->Height(), 90);
    EXPECT_EQ(intro->Frame().size(), 160u * 90u * 4u);
    uint64_t first = intro->FrameSerial();
    EXPECT_GE(first, 1u);
    c.test.Frames(25);
    // 25 frames are half a second, or about 12 new pictures; asking for 10 leaves room for
    // rounding.
    EXPECT_GE(intro->FrameSerial(), first + 10) << "25 pictures a second, 50 frames a second";
    auto* sound = intro->GetComponent<AudioSource>();
    // The sound plays through the AudioSource on the same object, which must have its clip by now.
    ASSERT_TRUE(sound->Clip);
    EXPECT_NEAR(sound->Clip->Length(), 1.0f, 0.05f);
    EXPECT_TRUE(sound->IsPlaying());
    intro->Stop();
    EXPECT_FALSE(sound->IsPlaying());
}

TEST(VideoPlayer, AClipThatCannotBePlayedIsLoggedOnce) {
    Cinema c;
    // Has to exist before Play, which logs the error during the call.
    LogCapture log;
    VideoPlayer* broken = c.Player("Broken");
    broken->Play();
    EXPECT_FALSE(broken->IsPlaying());
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("VideoPlayer 'Broken': cannot play: cannot open"), std::string::npos)
        << log.Errors()[0];
    // A clip that never started must not report an end either.
    EXPECT_EQ(c.Ends(broken, 60), std::vector<int>{});
}
