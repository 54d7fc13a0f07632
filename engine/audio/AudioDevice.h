#pragma once
// What the audio system plays through. One voice per audio source; voices are
// ids, 0 meaning none. Positions are in the device's own space (see
// AudioSystem: it converts from world space and applies the 2D/3D blend).
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Vector3.h"

namespace engine {

struct VoiceParams {
    float gain = 1;             // 0 to 1
    float pitch = 1;            // playback speed: 2 plays twice as fast and an octave up
    bool loop = false;
    bool relative = true;       // position relative to the listener
    Vector3 position;           // right-handed OpenAL space
    float referenceDistance = 1;
    float maxDistance = 500;
    bool operator==(const VoiceParams&) const = default;
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual std::string Name() const = 0;
    // 0 when the device has no voice left.
    virtual int CreateVoice() = 0;
    virtual void DestroyVoice(int voice) = 0;
    // Plays `clip` from its start.
    virtual void Play(int voice, const AudioClipRef& clip, const VoiceParams& params) = 0;
    virtual void Stop(int voice) = 0;
    virtual void Update(int voice, const VoiceParams& params) = 0;
    virtual bool IsPlaying(int voice) = 0;
    // Seconds into the clip.
    virtual float PlaybackTime(int voice) = 0;
    virtual void SetListener(Vector3 position, Vector3 at, Vector3 up) = 0;
    // The frame's changes between these two take effect together.
    virtual void BeginChanges() {}
    virtual void EndChanges() {}
    // Called once a frame with the frame's real duration.
    virtual void Advance(double /*realSeconds*/) {}
    // Quitting: recordings are written out here.
    virtual bool Finish(std::string& /*error*/) { return true; }
};

// Plays into nothing but keeps every voice's state: a voice plays from the
// moment it is started for its clip's length on unscaled time (looping ones
// until stopped), so tests can ask what plays and when a sound ends.
class NullAudioDevice final : public AudioDevice {
public:
    NullAudioDevice();
    ~NullAudioDevice() override;
    // Used by audio sources when no audio system runs.
    static NullAudioDevice& Shared();

    std::string Name() const override { return "null"; }
    int CreateVoice() override;
    void DestroyVoice(int voice) override;
    void Play(int voice, const AudioClipRef& clip, const VoiceParams& params) override;
    void Stop(int voice) override;
    void Update(int voice, const VoiceParams& params) override;
    bool IsPlaying(int voice) override;
    float PlaybackTime(int voice) override;
    void SetListener(Vector3, Vector3, Vector3) override {}
    // Last parameters a voice was given (tests read gains).
    VoiceParams Params(int voice) const;

private:
    struct Voice;
    Voice* Find(int voice) const;
    struct Impl;
    std::unique_ptr<Impl> impl;
};

// OpenAL Soft: the default output device, or a loopback device that renders
// the mix into a WAV file as it plays (44 100 Hz 16-bit stereo, at most 30
// minutes of it; see WavWriter), closed at Finish. Distances attenuate by the inverse-distance
// model, clamped between each voice's reference and maximum distance.
class OpenAlAudioDevice final : public AudioDevice {
public:
    static std::unique_ptr<OpenAlAudioDevice> Open(std::string& error);
    static std::unique_ptr<OpenAlAudioDevice> OpenRecording(const std::string& wavFile, std::string& error);
    ~OpenAlAudioDevice() override;

    std::string Name() const override;
    int CreateVoice() override;
    void DestroyVoice(int voice) override;
    void Play(int voice, const AudioClipRef& clip, const VoiceParams& params) override;
    void Stop(int voice) override;
    void Update(int voice, const VoiceParams& params) override;
    bool IsPlaying(int voice) override;
    float PlaybackTime(int voice) override;
    void SetListener(Vector3 position, Vector3 at, Vector3 up) override;
    void BeginChanges() override;
    void EndChanges() override;
    void Advance(double realSeconds) override;
    bool Finish(std::string& error) override;

    static constexpr int RecordingRate = 44100;

private:
    OpenAlAudioDevice();
    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace engine
