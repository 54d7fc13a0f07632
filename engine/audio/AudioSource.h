#pragma once
// A sound emitter on a scene object.
//
// Volume: a request above 1 plays at full loudness and one below 0 is silent;
// Volume itself keeps what was asked for. SpatialBlend 0 is a 2D sound (same
// loudness everywhere, no panning), 1 is fully positional (3D), values in
// between pull the sound towards the listener. 3D sounds fade by inverse
// distance: full loudness within MinDistance metres, half at twice that, and
// no further fading beyond MaxDistance. Stereo clips are mixed down to mono
// when played in 3D.
//
// PlayOnAwake sources start when they become enabled. Disabling a source, or
// deactivating its object, stops it. Without an AudioSystem the sources still
// keep their play state (on the shared null device).
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace engine {

class AudioSource : public Component {
public:
    AudioClipRef Clip;
    float Volume = 1;
    // Playback speed (and pitch with it), kept within MinPitch..MaxPitch when played.
    float Pitch = 1;
    static constexpr float MinPitch = 0.25f;
    static constexpr float MaxPitch = 4;
    bool Loop = false;
    bool PlayOnAwake = false;
    float SpatialBlend = 0;
    float MinDistance = 1;
    float MaxDistance = 500;

    static void Reflect(TypeBuilder<AudioSource>& t) {
        t.Field("Clip", &AudioSource::Clip);
        t.Field("Volume", &AudioSource::Volume);
        t.Field("Pitch", &AudioSource::Pitch).Range(MinPitch, MaxPitch);
        t.Field("Loop", &AudioSource::Loop);
        t.Field("PlayOnAwake", &AudioSource::PlayOnAwake);
        t.Field("SpatialBlend", &AudioSource::SpatialBlend).Range(0, 1);
        t.Field("MinDistance", &AudioSource::MinDistance).Range(0.01, 10000);
        t.Field("MaxDistance", &AudioSource::MaxDistance).Range(0.01, 100000);
    }

    // Plays Clip from its start (restarting it if it plays). Without a clip, or
    // while the source is disabled or its object inactive, nothing is heard.
    void Play();
    void Stop();
    bool IsPlaying() const;
    // Seconds into the clip; 0 when stopped.
    float PlaybackTime() const;
    // The loudness actually used: Volume clamped to 0..1.
    float EffectiveVolume() const;
    // This source's voice on the audio device; 0 before its first Play.
    int Voice() const { return voice; }

    // A fully positional sound at full volume on a temporary object that removes
    // itself when the clip has played. No clip: nothing is created, nothing heard.
    static AudioSource* PlayClipAtPoint(const AudioClipRef& clip, Vector3 position, float volume = 1);

    // Every live source, in creation order (the audio system walks it each frame).
    static const std::vector<AudioSource*>& All();

    ~AudioSource() override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AudioSystem;
    AudioDevice& Device() const;
    VoiceParams CurrentParams() const;
    // Moves the voice to `device` (the audio system starting or stopping).
    void Detach();

    int voice = 0;
    AudioDevice* voiceDevice = nullptr;
    VoiceParams pushed;
};

// Stands for the ears: put one on the camera. The last enabled one wins.
class AudioListener : public Component {
public:
    static AudioListener* Current();
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
