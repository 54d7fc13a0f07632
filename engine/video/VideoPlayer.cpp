/*
 * Keeps a clip's clock by summing real frame times and asks the decoder for the picture due at
 * that time. Play opens or rewinds the clip, takes the first picture and starts the sound; Update
 * then advances until the length has passed. The clock does not depend on decoding, so the end is
 * still noticed when pictures are off.
 */
#include "engine/video/VideoPlayer.h"

#include <map>
#include <optional>

#include "engine/audio/AudioSource.h"
#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/video/VideoDecoder.h"

namespace engine {
namespace {

// Empty until SetDecodeFrames is called; until then the headless state decides.
std::optional<bool> decodeOverride;

// Sound tracks are shared per file. Their length comes from the file's headers and the samples
// are decoded when a device first plays them: headless nothing does, so a run never decodes its
// videos' sound. A file whose headers do not give the length is decoded at once.
AudioClipRef SoundTrack(const std::string& file, const VideoDecoder& opened) {
    // Weak references: the cache keeps no track alive, and an expired entry is replaced below.
    static std::map<std::string, std::weak_ptr<const AudioClip>> cache;
    if (auto it = cache.find(file); it != cache.end())
        if (auto clip = it->second.lock()) return clip;
    PcmData pcm;
    size_t frames = 0;
    AudioClipRef clip;
    if (opened.SoundInfo(pcm, frames).empty()) {
        // The file name is captured by value because the samples may be decoded long after this
        // call returns.
        clip = AudioClip::Deferred(file, pcm.channels, pcm.sampleRate, frames, [file] {
            PcmData whole;
            if (std::string e = VideoDecoder::DecodeAudio(file, whole); !e.empty()) Log::Error("Video: " + e);
            return std::move(whole.samples);
        });
    } else if (std::string e = VideoDecoder::DecodeAudio(file, pcm); !e.empty()) {
        Log::Error("Video: " + e);
        return nullptr;
    } else {
        clip = AudioClip::FromSamples(file, std::move(pcm.samples), pcm.channels, pcm.sampleRate);
    }
    cache[file] = clip;
    return clip;
}

}  // namespace

VideoPlayer::VideoPlayer() = default;
VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::SetDecodeFrames(bool on) { decodeOverride = on; }
bool VideoPlayer::DecodeFrames() { return decodeOverride.value_or(!Application::IsHeadless()); }

bool VideoPlayer::OpenClip() {
    // The same clip keeps its decoder and only rewinds; a changed Clip opens anew.
    if (decoder && decoder->IsOpen() && openedClip == Clip) {
        decoder->Rewind();
        return true;
    }
    std::string file = Assets::File(Clip);
    std::string error = file.empty() ? "no clip is set" : "";
    if (error.empty()) {
        decoder = std::make_unique<VideoDecoder>();
        error = decoder->Open(file);
    }
    if (!error.empty()) {
        decoder.reset();
        Log::Error("VideoPlayer '" + Name() + "': cannot play: " + error);
        return false;
    }
    openedClip = Clip;
    length = decoder->Duration();
    width = decoder->Width();
    height = decoder->Height();
    return true;
}

void VideoPlayer::StartSound() {
    auto* source = GetComponent<AudioSource>();
    if (!source || !decoder->HasAudio()) return;
    source->Clip = SoundTrack(Assets::File(Clip), *decoder);
    source->Play();
}

void VideoPlayer::Play() {
    if (playing || !OpenClip()) return;
    playing = true;
    time = 0;
    startFrame = Time::FrameCount();
    if (DecodeFrames() && decoder->DecodeUntil(0, frame)) ++frameSerial;
    StartSound();
}

void VideoPlayer::Stop() {
    if (!playing) return;
    playing = false;
    time = 0;
    if (auto* source = GetComponent<AudioSource>(); source && decoder && decoder->HasAudio()) source->Stop();
}

void VideoPlayer::OnEnable() {
    if (PlayOnAwake) Play();
}

void VideoPlayer::Update() {
    // Skips the frame in which playback started, so the first picture is not cut short by time
    // that passed before it.
    if (!playing || Time::FrameCount() == startFrame) return;
    time += Time::UnscaledDeltaTime();
    if (time + 1e-6 < length) {  // a microsecond of slack: frame lengths are sums of floats
        if (DecodeFrames() && decoder->DecodeUntil(time, frame)) ++frameSerial;
        return;
    }
    if (IsLooping) {
        // The overshoot is dropped: a 10 second clip at 10.01 restarts at 0, not 0.01.
        time = 0;
        startFrame = Time::FrameCount();
        decoder->Rewind();
        if (DecodeFrames() && decoder->DecodeUntil(0, frame)) ++frameSerial;
        StartSound();
    } else {
        // Unlike Stop, this leaves the time at the end.
        playing = false;
    }
    // Raised last, so a listener that calls Play on a finished player finds it stopped and can
    // restart it.
    LoopPointReached.Invoke(*this);
}

GRUTH_COMPONENT(VideoPlayer);

}  // namespace engine
