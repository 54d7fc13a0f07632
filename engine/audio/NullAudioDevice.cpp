/*
 * Tracks what would be playing without producing sound. Play notes the unscaled start time, and
 * nothing runs per frame: a voice's end is worked out when IsPlaying or PlaybackTime asks, and is
 * then stored.
 */
#include <cmath>
#include <unordered_map>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Time.h"

namespace engine {

struct NullAudioDevice::Voice {
    AudioClipRef clip;
    VoiceParams params;
    // Can still be true after the clip has run out, until IsPlaying next looks; read it through
    // that method.
    bool playing = false;
    double startedAt = 0;
};

struct NullAudioDevice::Impl {
    std::unordered_map<int, Voice> voices;
    int nextId = 1;
};

NullAudioDevice::NullAudioDevice() : impl(std::make_unique<Impl>()) {}
NullAudioDevice::~NullAudioDevice() = default;

NullAudioDevice& NullAudioDevice::Shared() {
    static NullAudioDevice device;
    return device;
}

NullAudioDevice::Voice* NullAudioDevice::Find(int voice) const {
    auto it = impl->voices.find(voice);
    return it == impl->voices.end() ? nullptr : &it->second;
}

int NullAudioDevice::CreateVoice() {
    // Ids count up from 1 and are not reused, so 0 stays free to mean no voice.
    int id = impl->nextId++;
    impl->voices[id];
    return id;
}

void NullAudioDevice::DestroyVoice(int voice) { impl->voices.erase(voice); }

void NullAudioDevice::Play(int voice, const AudioClipRef& clip, const VoiceParams& params) {
    Voice* v = Find(voice);
    if (!v) return;
    v->clip = clip;
    v->params = params;
    // True only with a clip that has frames, which is what lets IsPlaying and PlaybackTime use the
    // clip without a null check.
    v->playing = clip && clip->Frames() > 0;
    v->startedAt = Time::UnscaledTimeD();
}

void NullAudioDevice::Stop(int voice) {
    if (Voice* v = Find(voice)) v->playing = false;
}

void NullAudioDevice::Update(int voice, const VoiceParams& params) {
    if (Voice* v = Find(voice)) v->params = params;
}

bool NullAudioDevice::IsPlaying(int voice) {
    Voice* v = Find(voice);
    if (!v || !v->playing) return false;
    // A microsecond of slack: frame lengths are sums of floats.
    if (!v->params.loop && Time::UnscaledTimeD() - v->startedAt + 1e-6 >= v->clip->Length()) v->playing = false;
    return v->playing;
}

float NullAudioDevice::PlaybackTime(int voice) {
    if (!IsPlaying(voice)) return 0;
    Voice* v = Find(voice);
    double t = Time::UnscaledTimeD() - v->startedAt;
    double length = v->clip->Length();
    // A looping 2-second clip asked 5 seconds after its start gives 1. The length check keeps fmod
    // from dividing by zero.
    return static_cast<float>(v->params.loop && length > 0 ? std::fmod(t, length) : t);
}

VoiceParams NullAudioDevice::Params(int voice) const {
    Voice* v = Find(voice);
    return v ? v->params : VoiceParams{};
}

}  // namespace engine
