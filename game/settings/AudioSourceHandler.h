#pragma once
// Keeps an audio source's volume equal to the game's sound setting: it
// registers with the sound manager as soon as one exists.
#include "engine/audio/AudioSource.h"
#include "engine/core/Reflection.h"

class SoundManager;

class AudioSourceHandler : public engine::Component {
public:
    engine::Handle<engine::AudioSource> source;
    bool playOnRegistered = false;

    void SetVolume(float value);
    void Register();
    bool Registered() const { return registered; }

    void Start() override;
    void Update() override;
    static void Reflect(engine::TypeBuilder<AudioSourceHandler>& t);

private:
    engine::Handle<SoundManager> manager;
    bool registered = false;
};
