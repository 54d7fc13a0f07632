/*
 * Plays generated tones and fixture clips through the audio system on its null, recording and
 * device backends. The null tests run frames and compare playback state with the clip's length.
 * The recording tests mix to a WAV file, finish it, then decode it and compare the loudness of the
 * two channels. One test kills a writing child process to see what is left on disk, and the last
 * plays through OpenAL. Frames are 0.02 s long, which the expected times rely on.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/WavFile.h"
#include "engine/audio/WavWriter.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneFile.h"
#include "engine/core/Time.h"
#include "tests/support/TestSupport.h"

using namespace engine;
using testing_support::FixturePath;
using testing_support::TempFolder;
using testing_support::TestEngine;

namespace {

// Makes a mono 440 Hz sine with a peak of 12000, well inside the 16-bit range. Half a second at
// 44100 Hz is 22050 samples, and the 0.2 s used for recording holds 88 whole cycles, so it loops
// without a jump.
AudioClipRef Tone(float seconds, int rate = 44100) {
    std::vector<int16_t> s(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < s.size(); ++i) s[i] = int16_t(12000 * std::sin(2 * 3.14159265 * 440 * double(i) / rate));
    return AudioClip::FromSamples("tone", std::move(s), 1, rate);
}

// A headless engine at 50 frames a second with the given audio backend.
struct AudioWorld {
    TestEngine test{FixturePath("audio/scenes")};
    AudioSystem* audio;
    explicit AudioWorld(AudioSystem::Backend b = AudioSystem::Backend::Null, std::string file = {}) {
        // The engine owns the system, and the pointer kept here is good for as long as the test
        // member lives.
        audio = &test.Get().AddSystem<AudioSystem>(b, std::move(file));
    }
    AudioSource* Source(const char* name, Vector3 at = {}) {
        GameObject* go = test.World().CreateGameObject(name);
        go->GetTransform().SetPosition(at);
        return go->AddComponent<AudioSource>();
    }
};

struct Rms {
    double left = 0, right = 0;
};

// Decodes a stereo recording and returns the root mean square of each channel, a loudness measure
// that does not depend on the sign or phase of the wave.
Rms Measure(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    PcmData pcm;
    EXPECT_EQ(WavFile::Decode(bytes, pcm), "");
    EXPECT_EQ(pcm.channels, 2);
    Rms r;
    size_t frames = pcm.samples.size() / 2;
    for (size_t i = 0; i < frames; ++i) {
        // Samples are interleaved, left at 2i and right at 2i + 1. Summing in double keeps the
        // squares of a long recording from overflowing.
        r.left += double(pcm.samples[2 * i]) * pcm.samples[2 * i];
        r.right += double(pcm.samples[2 * i + 1]) * pcm.samples[2 * i + 1];
    }
    // An empty recording stays at zero instead of being divided by no frames.
    if (frames) r = {std::sqrt(r.left / frames), std::sqrt(r.right / frames)};
    return r;
}

// Records half a second of one looping tone at `position` with the listener at the origin looking along +Z.
Rms Record(Vector3 position, float spatialBlend, float volume = 1) {
    // Declared outside the block below, so the folder outlives the engine and is still there when
    // the file is measured.
    TempFolder tmp;
    std::string file = tmp.File("mix.wav");
    {
        AudioWorld w(AudioSystem::Backend::Recording, file);
        EXPECT_EQ(w.audio->ActiveBackend(), AudioSystem::Backend::Recording);
        w.test.World().CreateGameObject("Camera")->AddComponent<AudioListener>();
        AudioSource* s = w.Source("Speaker", position);
        s->Clip = Tone(0.2f);
        s->Loop = true;
        s->SpatialBlend = spatialBlend;
        s->Volume = volume;
        s->Play();
        // 25 frames make the half second, so the 0.2 s tone is heard two and a half times and has
        // to loop.
        w.test.Frames(25);
        std::string error;
        // Finish must come before Measure, which needs a completed file to decode.
        EXPECT_TRUE(w.audio->Finish(error)) << error;
    }
    return Measure(file);
}

}  // namespace

TEST(AudioNull, SourcesPlayForTheirClipsLengthOnRealTime) {
    AudioWorld w;
    AudioSource* once = w.Source("Once");
    AudioSource* looped = w.Source("Looped");
    once->Clip = looped->Clip = Tone(0.5f);
    looped->Loop = true;
    Time::SetTimeScale(0);  // sound is not paused by the time scale
    once->Play();
    looped->Play();
    EXPECT_TRUE(once->IsPlaying());
    w.test.Frames(24);
    EXPECT_TRUE(once->IsPlaying());
    // 24 frames of 0.02 s. The next frame reaches 0.5 s, where the source that does not loop ends
    // and its time goes back to zero.
    EXPECT_NEAR(once->PlaybackTime(), 0.48f, 1e-3f);
    w.test.Frames(1);
    EXPECT_FALSE(once->IsPlaying()) << "ends after 0.5 s";
    EXPECT_EQ(once->PlaybackTime(), 0);
    w.test.Frames(30);
    EXPECT_TRUE(looped->IsPlaying());
    // 24 + 1 + 30 = 55 frames are 1.1 s, and taking away two whole loops leaves 0.1 s.
    EXPECT_NEAR(looped->PlaybackTime(), 0.1f, 1e-3f) << "1.1 s into a 0.5 s loop";
    looped->Stop();
    EXPECT_FALSE(looped->IsPlaying());
    Time::SetTimeScale(1);
}

TEST(AudioNull, PlayRestartsAndStopsWithItsObject) {
    AudioWorld w;
    AudioSource* s = w.Source("Speaker");
    s->Clip = Tone(0.5f);
    s->Play();
    w.test.Frames(20);
    s->Play();
    EXPECT_NEAR(s->PlaybackTime(), 0, 1e-6f) << "Play starts from the beginning";
    s->Owner().SetActive(false);
    EXPECT_FALSE(s->IsPlaying());
    s->Play();
    EXPECT_FALSE(s->IsPlaying()) << "an inactive object plays nothing";
    s->Owner().SetActive(true);
    s->Clip = nullptr;
    s->Play();
    EXPECT_FALSE(s->IsPlaying()) << "no clip, nothing heard";
}

TEST(AudioNull, VolumeAboveOneIsFullLoudnessAndReachesTheDevice) {
    AudioWorld w;
    // The cast holds because AudioWorld picks the null backend unless told otherwise.
    auto& device = static_cast<NullAudioDevice&>(w.audio->Device());
    AudioSource* s = w.Source("Heart");
    s->Clip = Tone(1);
    s->Loop = true;
    s->Play();
    // The device should get 1 for 15, 0.25 unchanged and 0 for -3, while the field keeps what was
    // asked for.
    for (float requested : {15.0f, 0.25f, -3.0f}) {
        s->Volume = requested;
        w.test.Frames(1);
        EXPECT_EQ(s->Volume, requested) << "the request itself is kept";
        EXPECT_FLOAT_EQ(device.Params(s->Voice()).gain, std::clamp(requested, 0.0f, 1.0f)) << requested;
    }
}

TEST(AudioNull, OneShotsPlayPositionallyAndRemoveThemselves) {
    AudioWorld w;
    AudioSource* shot = AudioSource::PlayClipAtPoint(Tone(0.1f), {1, 2, 3});
    ASSERT_TRUE(shot);
    GameObject* go = &shot->Owner();
    EXPECT_EQ(go->GetTransform().Position(), (Vector3{1, 2, 3}));
    EXPECT_EQ(shot->SpatialBlend, 1);
    EXPECT_EQ(shot->Volume, 1);
    EXPECT_TRUE(shot->IsPlaying());
    // The object destroys itself, after which the raw pointer may not be used; the handle reads
    // null instead.
    Handle<GameObject> handle(go);
    w.test.Frames(4);
    EXPECT_TRUE(handle) << "still playing after 0.08 s";
    // Six frames in total are 0.12 s, past the end of the 0.1 s clip.
    w.test.Frames(2);
    EXPECT_FALSE(handle) << "gone once its 0.1 s are over";

    // Counted after the first shot has gone, so its removal cannot hide a source created by the
    // call with no clip.
    size_t before = AudioSource::All().size();
    EXPECT_EQ(AudioSource::PlayClipAtPoint(nullptr, {}), nullptr);
    EXPECT_EQ(AudioSource::All().size(), before) << "no clip: nothing is created";
    EXPECT_EQ(w.test.World().Find("One shot audio"), nullptr);
}

TEST(AudioNull, WithoutAnAudioSystemSourcesStillKeepTheirState) {
    TestEngine test;
    auto* s = test.World().CreateGameObject("Speaker")->AddComponent<AudioSource>();
    s->Clip = Tone(0.1f);
    s->Play();
    EXPECT_TRUE(s->IsPlaying());
    // Six frames are 0.12 s, so the source ends its 0.1 s clip with no audio system to tell it so.
    test.Frames(6);
    EXPECT_FALSE(s->IsPlaying());
}

TEST(AudioScene, SourcesComeFromSceneFilesAndPlayOnAwake) {
    // Clip paths in the scene count from the fixture root, while the scene itself is found in the
    // folder given to AudioWorld.
    Assets::SetRoot(FixturePath(""));
    AudioWorld w;
    ASSERT_TRUE(w.test.Load("Speakers"));
    auto* radio = w.test.World().Find("Radio")->GetComponent<AudioSource>();
    auto* quiet = w.test.World().Find("Quiet")->GetComponent<AudioSource>();
    ASSERT_TRUE(radio->Clip);
    EXPECT_EQ(radio->Clip->Path().path, "audio/beep.wav");
    EXPECT_TRUE(radio->IsPlaying());
    EXPECT_FLOAT_EQ(radio->Volume, 0.5f);
    EXPECT_FALSE(quiet->IsPlaying());
    EXPECT_EQ(AudioListener::Current(), w.test.World().Find("Camera")->GetComponent<AudioListener>());

    std::vector<std::unique_ptr<GameObject>> out;
    std::vector<std::string> errors;
    Json doc = Json::parse(R"({"objects": [{"id": 1, "name": "Bad", "components": [
        {"type": "AudioSource", "id": 2, "fields": {"Clip": "audio/none.wav"}}]}]})");
    // A clip that cannot be loaded makes the whole read fail, with one error that names both the
    // field and the reason.
    EXPECT_FALSE(SceneFile::ReadJson(doc, "bad.json", w.test.World(), out, errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Clip"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("cannot read"), std::string::npos) << errors[0];
}

TEST(AudioRecording, ANearSourceIsLouderThanAFarOne) {
    Rms near = Record({0, 0, 1}, 1);
    Rms far = Record({0, 0, 30}, 1);
    ASSERT_GT(near.left, 1000);
    EXPECT_GT(near.left, 10 * far.left);
    EXPECT_GT(far.left, 0) << "still audible at 30 m";
}

TEST(AudioRecording, TwoDimensionalSoundIgnoresDistanceAndVolumeIsClamped) {
    // A spatial blend of 0 switches position off, so this source at 1 m and the next at 300 m must
    // come out within two percent of each other.
    Rms flatNear = Record({0, 0, 1}, 0);
    Rms flatFar = Record({0, 0, 300}, 0);
    EXPECT_NEAR(flatFar.left / flatNear.left, 1.0, 0.02);
    Rms loud = Record({0, 0, 1}, 0, 15);
    EXPECT_NEAR(loud.left / flatNear.left, 1.0, 0.02) << "a volume of 15 plays like 1";
    Rms half = Record({0, 0, 1}, 0, 0.5f);
    EXPECT_NEAR(half.left / flatNear.left, 0.5, 0.05);
}

TEST(AudioRecording, ASoundOnTheRightIsHeardOnTheRight) {
    // The listener looks along +Z, so +X is its right-hand side.
    Rms right = Record({5, 0, 0}, 1);
    EXPECT_GT(right.right, 2 * right.left);
    Rms left = Record({-5, 0, 0}, 1);
    EXPECT_GT(left.left, 2 * left.right);
}

TEST(AudioRecording, AKilledRunLeavesAPlayableFileUpToItsLastSecond) {
    TempFolder tmp;
    std::string file = tmp.File("killed.wav");
    const int rate = 8000;
    // The writer runs in a child process so that a real SIGKILL can end it: no destructor runs and
    // nothing is flushed on the way out.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // 2.5 seconds of a ramp in frame-sized pieces, then killed as the game would be.
        WavWriter w;
        std::string error;
        // _exit leaves the child at once, without running the exit handlers it inherited from the
        // test program. The parent then sees a normal exit, not a kill, and fails.
        if (!w.Open(file, 2, rate, error)) ::_exit(1);
        // 2 * 8000 / 50 = 320 samples, one 0.02 s piece of stereo; 125 of them make 40000 samples,
        // or 2.5 s.
        std::vector<int16_t> piece(2 * rate / 50);
        for (int frame = 0; frame < 125; ++frame) {
            // Each sample holds its own running index modulo 30000, which fits 16 bits and lets
            // the parent detect lost or shifted data.
            for (size_t i = 0; i < piece.size(); ++i) piece[i] = static_cast<int16_t>((frame * piece.size() + i) % 30000);
            w.Append(piece.data(), piece.size());
        }
        ::kill(::getpid(), SIGKILL);
    }
    int status = 0;
    // Waiting first makes sure the child has stopped writing before the file is read.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "exit " << WEXITSTATUS(status);
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    PcmData pcm;
    ASSERT_EQ(WavFile::Decode(bytes, pcm), "");
    // 2 channels * 2 s * 8000 = 32000 samples. The 8000 of the unfinished last half second are not
    // in the file.
    EXPECT_EQ(pcm.samples.size(), size_t{2} * 2 * rate) << "the two whole seconds before the kill";
    // Steps of 997 check 33 samples spread over the file, on both channels. Past 30000 the ramp
    // starts again, so index 30907 must hold 907.
    for (size_t i = 0; i < pcm.samples.size(); i += 997) ASSERT_EQ(pcm.samples[i], static_cast<int16_t>(i % 30000)) << i;

    // A finished recording holds everything.
    WavWriter w;
    std::string error;
    ASSERT_TRUE(w.Open(file, 1, rate, error)) << error;
    // Half a second is less than the whole seconds a killed run keeps, so these samples depend on
    // Close to reach the file.
    std::vector<int16_t> half(rate / 2, 7);
    w.Append(half.data(), half.size());
    ASSERT_TRUE(w.Close(error)) << error;
    std::ifstream again(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(again), {});
    ASSERT_EQ(WavFile::Decode(bytes, pcm), "");
    EXPECT_EQ(pcm.samples.size(), half.size());
}

TEST(AudioDevice, OpenAlPlaysWithoutASoundCard) {
    // The tests run with ALSOFT_DRIVERS=null: OpenAL's own silent output.
    AudioWorld w(AudioSystem::Backend::Device);
    // The skip applies when the variable is unset and the system fell back to another backend.
    // With the variable set, a fallback is a failure and the next line reports it.
    if (!std::getenv("ALSOFT_DRIVERS") && w.audio->ActiveBackend() != AudioSystem::Backend::Device)
        GTEST_SKIP() << "no sound card here; ctest runs this with ALSOFT_DRIVERS=null";
    ASSERT_EQ(w.audio->ActiveBackend(), AudioSystem::Backend::Device) << w.audio->Device().Name();
    AudioSource* s = w.Source("Speaker", {0, 0, 2});
    s->Clip = Tone(0.5f);
    s->SpatialBlend = 1;
    s->Play();
    w.test.Frames(2);
    EXPECT_TRUE(s->IsPlaying());
    s->Stop();
    EXPECT_FALSE(s->IsPlaying());
}
