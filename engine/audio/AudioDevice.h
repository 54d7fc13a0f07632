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

// Every call is made on the main thread: by audio sources (Play, Stop, IsPlaying, PlaybackTime,
// when game code or a source's OnEnable, OnDisable or OnDestroy asks), and by the AudioSystem in
// the frame after LateUpdate (BeginChanges, SetListener, Update for each changed voice,
// EndChanges, Advance, in that order) and at quitting (Finish, then DestroyVoice for each voice
// left, then the destructor). A device may mix on a thread of its own (OpenAL does) but keeps that
// behind these calls. No call throws; a voice id the device does not know (0, or destroyed) is
// ignored by every call, so a source whose voice could not be made stays silent.
class AudioDevice {
public:
    // Main thread, at quitting, after Finish; the device's voices are already destroyed.
    virtual ~AudioDevice() = default;
    // What the device is, for messages and tests ("null", "OpenAL Soft ..."). Never fails.
    virtual std::string Name() const = 0;
    // When a source first plays on this device. 0 when the device has no voice left (OpenAL has a
    // fixed number); the source then stays silent until its next Play.
    virtual int CreateVoice() = 0;
    // When a source is destroyed, or moves to another device, and at quitting.
    virtual void DestroyVoice(int voice) = 0;
    // When a source plays: `clip` from its start with `params`, replacing what the voice played.
    // A null or empty clip leaves the voice stopped. A clip the device cannot take into its
    // buffers plays as silence; nothing is reported.
    virtual void Play(int voice, const AudioClipRef& clip, const VoiceParams& params) = 0;
    // When a source stops or is switched off; a stopped voice stays stopped.
    virtual void Stop(int voice) = 0;
    // Each frame, after LateUpdate, for every voice whose source's volume, loop flag or position
    // changed since they were last sent.
    virtual void Update(int voice, const VoiceParams& params) = 0;
    // Whenever game code asks (cues and one-shots ask every frame): false for a stopped or
    // finished voice, and for an unknown one.
    virtual bool IsPlaying(int voice) = 0;
    // Seconds into the clip; 0 for a stopped or unknown voice.
    virtual float PlaybackTime(int voice) = 0;
    // Each frame, after LateUpdate, with the listener's pose (its object's, usually the camera's),
    // while a scene has a listener.
    virtual void SetListener(Vector3 position, Vector3 at, Vector3 up) = 0;
    // Around each frame's SetListener and Update calls: what happens between them is heard
    // together, never half applied.
    virtual void BeginChanges() {}
    virtual void EndChanges() {}
    // Once a frame, after EndChanges, with the frame's real (unscaled) duration: a device that
    // mixes on demand (the recording) mixes that much here. A write that fails is remembered for
    // Finish; the sound goes on.
    virtual void Advance(double /*realSeconds*/) {}
    // At quitting (or when asked to write a recording now), once: recordings are closed and
    // written out here. False with `error` set when the file could not be written completely;
    // the AudioSystem logs it.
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
