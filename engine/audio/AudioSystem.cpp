/*
 * Owns the audio device and drives it once a frame: listener first, then the voices whose
 * parameters changed, then the device's own clock. Starting or stopping a system detaches every
 * source, because sources hold plain pointers to the device. Shutdown finishes the device before
 * releasing the voices.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
AudioSystem* currentAudio = nullptr;

Vector3 ToDeviceSpace(Vector3 v) { return {v.x, v.y, -v.z}; }
}  // namespace

AudioSystem::AudioSystem(Backend backend_, std::string recordingFile) : backend(backend_) {
    std::string error;
    if (backend == Backend::Device) device = OpenAlAudioDevice::Open(error);
    if (backend == Backend::Recording) device = OpenAlAudioDevice::OpenRecording(recordingFile, error);
    if (!device && backend != Backend::Null) {
        startError = error;
        Log::Warning("Audio: " + error + "; sounds stay silent");
        backend = Backend::Null;
    }
    if (!device) device = std::make_unique<NullAudioDevice>();
    // Sources that played on the shared null device move over at their next play.
    if (currentAudio) currentAudio->ReleaseVoices();
    ReleaseVoices();
    currentAudio = this;
}

AudioSystem::~AudioSystem() {
    if (currentAudio == this) Shutdown();
}

AudioSystem* AudioSystem::Current() { return currentAudio; }

void AudioSystem::ReleaseVoices() {
    for (AudioSource* s : AudioSource::All()) s->Detach();
}

void AudioSystem::AfterLateUpdate() {
    device->BeginChanges();
    if (AudioListener* l = AudioListener::Current()) {
        Transform& t = l->GetTransform();
        device->SetListener(ToDeviceSpace(t.Position()), ToDeviceSpace(t.Forward()), ToDeviceSpace(t.Up()));
    }
    for (AudioSource* s : AudioSource::All()) {
        // Voice ids mean something only on the device that made them, so a source on another
        // device is left alone.
        if (!s->voice || s->voiceDevice != device.get()) continue;
        VoiceParams p = s->CurrentParams();
        if (p == s->pushed) continue;
        s->pushed = p;
        device->Update(s->voice, p);
    }
    device->EndChanges();
    // Comes after EndChanges so that a recording mixes this frame's span with this frame's
    // positions.
    device->Advance(Time::UnscaledDeltaTime());
}

bool AudioSystem::Finish(std::string& error) {
    if (finished) return true;
    // Set before the device is asked, so a shutdown after an explicit Finish neither closes the
    // recording twice nor reports its error again.
    finished = true;
    return device->Finish(error);
}

void AudioSystem::Shutdown() {
    if (currentAudio != this) return;
    std::string error;
    if (!Finish(error)) Log::Error("Audio: " + error);
    // Must happen while the device still exists. With no current system, a later Play falls back
    // to the shared null device.
    ReleaseVoices();
    currentAudio = nullptr;
}

}  // namespace engine
