/*
 * Subscribes itself to the sound manager once, from Start if a manager exists by then, otherwise
 * from the first Update that finds one.
 */
#include "game/settings/AudioSourceHandler.h"

#include "game/settings/SoundManager.h"

using namespace engine;

void AudioSourceHandler::Reflect(TypeBuilder<AudioSourceHandler>& t) {
    t.Field("source", &AudioSourceHandler::source);
    t.Field("playOnRegistered", &AudioSourceHandler::playOnRegistered);
}

void AudioSourceHandler::SetVolume(float value) {
    // A source that went away with its scene gets nothing.
    if (AudioSource* s = source.Get()) s->Volume = value;
}

void AudioSourceHandler::Register() {
    manager = SoundManager::Instance();
    if (!manager) return;
    manager->SubscribeHandler(this);
    registered = true;
    // Reached only once subscribed: without a manager Register returns above with registered still
    // false, so this Play waits for Update's next try.
    if (playOnRegistered)
        if (AudioSource* s = source.Get()) s->Play();
}

void AudioSourceHandler::Start() {
    if (!source) source = GetComponent<AudioSource>();
    if (SoundManager::Instance()) Register();
}

void AudioSourceHandler::Update() {
    if (!registered && SoundManager::Instance()) Register();
}

GRUTH_COMPONENT(AudioSourceHandler);
