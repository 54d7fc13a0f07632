/*
 * Looks up a clip by type and plays it at the current volume, on the shared source or at a point.
 * SetVolume passes a new volume on to the shared source and the subscribed handlers, while a
 * handler that subscribes later gets the current value at once.
 */
#include "game/settings/SoundManager.h"

#include <algorithm>

#include "game/settings/AudioSourceHandler.h"

using namespace engine;

void SoundManager::SoundPreset::Reflect(TypeBuilder<SoundPreset>& t) {
    t.Field("Type", &SoundPreset::Type);
    t.Field("Clip", &SoundPreset::Clip);
}

void SoundManager::Reflect(TypeBuilder<SoundManager>& t) {
    t.Field("presets", &SoundManager::presets);
    t.Field("defaultSource", &SoundManager::defaultSource);
}

void SoundManager::Awake() {
    RegisterInstance();  // a later manager replaces an earlier one
    handlers.clear();
    if (AudioSource* source = defaultSource.Get()) source->Volume = volume;
}

AudioClipRef SoundManager::ClipOf(SoundType type) const {
    for (const SoundPreset& p : presets)
        if (p.Type == type) return p.Clip;  // the first preset of a type wins
    return nullptr;
}

void SoundManager::PlaySound(SoundType type) {
    AudioSource* source = defaultSource.Get();
    if (!source) return;
    // The shared source holds one clip, so this sound takes the place of the last one played on
    // it; a type with no preset leaves the clip null.
    source->Clip = ClipOf(type);
    source->Volume = volume;
    source->Play();
}

void SoundManager::PlaySoundAtPoint(Vector3 point, SoundType type) {
    AudioSource::PlayClipAtPoint(ClipOf(type), point, volume);
}

void SoundManager::SetVolume(float value) {
    volume = value;
    if (AudioSource* source = defaultSource.Get()) source->Volume = volume;
    // Handles whose handler is gone are dropped here, so the list does not keep growing as scenes
    // change.
    std::erase_if(handlers, [](const Handle<AudioSourceHandler>& h) { return !h; });
    for (size_t i = 0; i < handlers.size(); ++i)
        if (AudioSourceHandler* h = handlers[i].Get()) h->SetVolume(volume);
}

void SoundManager::SubscribeHandler(AudioSourceHandler* handler) {
    if (!handler) return;
    // A handler is listed once however often it subscribes, and a repeat is not sent the volume
    // again.
    if (std::find(handlers.begin(), handlers.end(), Handle<AudioSourceHandler>(handler)) != handlers.end()) return;
    handlers.emplace_back(handler);
    handler->SetVolume(volume);
}

void SoundManager::UnsubscribeHandler(AudioSourceHandler* handler) {
    std::erase(handlers, Handle<AudioSourceHandler>(handler));
}

GRUTH_COMPONENT(SoundManager);
