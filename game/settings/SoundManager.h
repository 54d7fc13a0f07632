#pragma once
// Turns a named sound into a clip: played on one shared source, or as a
// positional one-shot at a world point. Holds the game's sound volume and
// hands it to every audio source handler that registered, to the shared
// source and to every one-shot, so every sound follows the setting. Until
// the settings push the stored volume it is the settings' default.
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneInstance.h"

class AudioSourceHandler;

class SoundManager : public engine::Component, public engine::SceneInstance<SoundManager> {
public:
    // The volume of a first launch (the settings' default).
    static constexpr float DefaultVolume = 0.5f;

    enum class SoundType : int32_t {
        ItemSimple = 0,
        ItemComplex = 1,
        HeIsNear = 2,
        HeartBeat = 3,
        Laugh = 4,
        DoorOpen = 5,
        DoorUnlock = 6,
        DoorClosed = 7,
        MenuSelect = 8,
        Buy = 9,
        Dead = 10,
        HitMachete = 11,
    };

    struct SoundPreset {
        SoundType Type = SoundType::ItemSimple;
        engine::AudioClipRef Clip;
        static void Reflect(engine::TypeBuilder<SoundPreset>& t);
    };

    std::vector<SoundPreset> presets;
    engine::Handle<engine::AudioSource> defaultSource;

    void PlaySound(SoundType type);
    void PlaySoundAtPoint(engine::Vector3 point, SoundType type);
    void SetVolume(float value);
    float GetVolume() const { return volume; }
    void SubscribeHandler(AudioSourceHandler* handler);
    void UnsubscribeHandler(AudioSourceHandler* handler);
    size_t HandlerCount() const { return handlers.size(); }

    void Awake() override;
    static void Reflect(engine::TypeBuilder<SoundManager>& t);

private:
    engine::AudioClipRef ClipOf(SoundType type) const;

    // Handles: a handler destroyed with its scene drops out instead of dangling.
    std::vector<engine::Handle<AudioSourceHandler>> handlers;
    float volume = DefaultVolume;
};

template <>
struct engine::EnumNames<SoundManager::SoundType> {
    static constexpr const char* names[] = {"ItemSimple", "ItemComplex", "HeIsNear", "HeartBeat",
                                            "Laugh",      "DoorOpen",    "DoorUnlock", "DoorClosed",
                                            "MenuSelect", "Buy",         "Dead",       "HitMachete"};
};
