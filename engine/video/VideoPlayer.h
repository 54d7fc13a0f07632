#pragma once
// Plays a video clip on its object. Playback runs on real (unscaled) time, so
// a video plays while the time scale is 0. Each frame's Update advances it by
// the frame's unscaled duration, starting with the frame after Play; when the
// clip's length (read from the file) has passed, the player stops (or, with
// IsLooping, starts over) and LoopPointReached is raised with the player.
// Stop, disabling the player or deactivating its object stops it without a
// notice; the next Play starts from the beginning.
//
// Pictures: while frames are decoded (windowed runs; headless runs only keep
// time, see SetDecodeFrames) Frame() holds the picture due now as RGBA rows,
// top row first, and FrameSerial() grows with every new picture.
// Sound: if the object also has an AudioSource, the clip's sound track is
// decoded once and played on it from the start.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Reflection.h"

namespace engine {

class VideoDecoder;

class VideoPlayer : public Component {
public:
    AssetPath Clip;
    bool PlayOnAwake = false;
    bool IsLooping = false;
    Event<VideoPlayer&> LoopPointReached;

    static void Reflect(TypeBuilder<VideoPlayer>& t) {
        t.Field("Clip", &VideoPlayer::Clip);
        t.Field("PlayOnAwake", &VideoPlayer::PlayOnAwake);
        t.Field("IsLooping", &VideoPlayer::IsLooping);
    }

    VideoPlayer();
    ~VideoPlayer() override;

    // Starts from the beginning; nothing happens if it already plays. A clip that
    // cannot be played logs one error and leaves the player stopped.
    void Play();
    void Stop();
    bool IsPlaying() const { return playing; }
    // Seconds since the start of the clip.
    double Time() const { return time; }
    // The clip's length in seconds; 0 until it has been opened.
    double Length() const { return length; }

    int Width() const { return width; }
    int Height() const { return height; }
    const std::vector<uint8_t>& Frame() const { return frame; }
    uint64_t FrameSerial() const { return frameSerial; }

    // Whether players decode pictures; by default only when not headless.
    static void SetDecodeFrames(bool on);
    static bool DecodeFrames();

    void OnEnable() override;
    void Update() override;
    void OnDisable() override { Stop(); }

private:
    bool OpenClip();
    void StartSound();

    std::unique_ptr<VideoDecoder> decoder;
    AssetPath openedClip;
    bool playing = false;
    double time = 0;
    double length = 0;
    unsigned long startFrame = 0;
    int width = 0, height = 0;
    std::vector<uint8_t> frame;
    uint64_t frameSerial = 0;
};

}  // namespace engine
