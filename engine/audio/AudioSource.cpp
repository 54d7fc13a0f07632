/*
 * Turns each source's settings into voice parameters and hands them to the audio device in use. A
 * source asks for a voice when it plays without one on that device, and keeps it until it is
 * detached. Field changes made while it plays reach the device through AudioSystem's frame step,
 * which compares them with the parameters last pushed. Live sources and enabled listeners are kept
 * in two static lists.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {
namespace {

std::vector<AudioSource*>& Sources() {
    static std::vector<AudioSource*> sources;
    return sources;
}
std::vector<AudioListener*>& Listeners() {
    static std::vector<AudioListener*> listeners;
    return listeners;
}

Vector3 ToDeviceSpace(Vector3 v) { return {v.x, v.y, -v.z}; }

// Removes a one-shot's object once its sound has ended.
class OneShotAudio final : public Component {
public:
    Handle<AudioSource> source;
    void Update() override {
        // A sound that got no voice also counts as not playing, so its object goes at the first
        // Update.
        if (!source || !source->IsPlaying()) World::Current()->Destroy(&Owner());
    }
};

}  // namespace

const std::vector<AudioSource*>& AudioSource::All() { return Sources(); }

AudioDevice& AudioSource::Device() const {
    if (AudioSystem* s = AudioSystem::Current()) return s->Device();
    return NullAudioDevice::Shared();
}

float AudioSource::EffectiveVolume() const { return std::clamp(Volume, 0.0f, 1.0f); }

VoiceParams AudioSource::CurrentParams() const {
    VoiceParams p;
    p.gain = EffectiveVolume();
    p.pitch = std::clamp(Pitch, MinPitch, MaxPitch);
    p.loop = Loop;
    p.referenceDistance = std::max(0.01f, MinDistance);
    // The maximum never falls below the reference distance: MinDistance 5 with MaxDistance 2 gives
    // 5 for both.
    p.maxDistance = std::max(p.referenceDistance, MaxDistance);
    float blend = std::clamp(SpatialBlend, 0.0f, 1.0f);
    if (blend >= 0.999f) {
        p.relative = false;
        p.position = ToDeviceSpace(GetTransform().Position());
    } else if (blend > 0.001f) {
        // Partly positional: the offset from the listener, in the listener's frame, shortened.
        Vector3 offset = GetTransform().Position();
        Quaternion facing;
        if (AudioListener* l = AudioListener::Current()) {
            offset -= l->GetTransform().Position();
            facing = l->GetTransform().Rotation();
        }
        // With blend 0.5, a sound 10 metres to the listener's right is placed 5 metres to the
        // right. The voice stays listener-relative, so the offset has to be in the listener's
        // frame.
        p.position = ToDeviceSpace(facing.Inverse() * offset * blend);
    }
    return p;
}

void AudioSource::Detach() {
    if (voice && voiceDevice) voiceDevice->DestroyVoice(voice);
    voice = 0;
    voiceDevice = nullptr;
}

void AudioSource::Play() {
    // A switched-off source stays silent: nothing would stop it again.
    if (!IsActiveAndEnabled()) return;
    AudioDevice& device = Device();
    if (voiceDevice != &device) {
        Detach();
        voice = device.CreateVoice();
        // When no voice was to be had, voiceDevice stays null, so the next Play asks again.
        voiceDevice = voice ? &device : nullptr;
    }
    if (!voice) return;
    pushed = CurrentParams();
    device.Play(voice, Clip, pushed);
}

void AudioSource::Stop() {
    if (voice && voiceDevice) voiceDevice->Stop(voice);
}

bool AudioSource::IsPlaying() const { return voice && voiceDevice && voiceDevice->IsPlaying(voice); }

float AudioSource::PlaybackTime() const { return voice && voiceDevice ? voiceDevice->PlaybackTime(voice) : 0; }

AudioSource* AudioSource::PlayClipAtPoint(const AudioClipRef& clip, Vector3 position, float volume) {
    if (!clip) return nullptr;
    GameObject* go = World::Current()->CreateGameObject("One shot audio");
    go->GetTransform().SetPosition(position);
    auto* source = go->AddComponent<AudioSource>();
    source->Clip = clip;
    source->SpatialBlend = 1;
    source->Volume = volume;
    source->Play();
    go->AddComponent<OneShotAudio>()->source = source;
    return source;
}

void AudioSource::Awake() { Sources().push_back(this); }

void AudioSource::OnEnable() {
    if (PlayOnAwake && Clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

// The destructor calls this again; by then the voice is 0 and the list entry is gone, so the
// second run changes nothing.
void AudioSource::OnDestroy() {
    Detach();
    std::erase(Sources(), this);
}

AudioSource::~AudioSource() { OnDestroy(); }

// Disabling the newest listener hands the role back to the one enabled before it.
AudioListener* AudioListener::Current() { return Listeners().empty() ? nullptr : Listeners().back(); }
void AudioListener::OnEnable() { Listeners().push_back(this); }
void AudioListener::OnDisable() { std::erase(Listeners(), this); }

GRUTH_COMPONENT(AudioSource);
GRUTH_COMPONENT(AudioListener);


}  // namespace engine
