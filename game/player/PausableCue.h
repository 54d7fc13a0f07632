#pragma once
// What the proximity sounds (HeartBeating, PersonRun) share: their own audio
// source, driven every frame outside the sound manager's handlers, silent
// while the game is paused (time scale below PauseThreshold) and started again
// from the top of its clip when the game goes on.
#include "engine/audio/AudioSource.h"
#include "engine/core/Reflection.h"

class PausableCue : public engine::Component {
public:
    static constexpr float PauseThreshold = 0.1f;

    engine::Handle<engine::AudioSource> Source;

    bool Paused() const { return pause; }
    void Start() override;

protected:
    // The first steps of every frame: false when the frame stops here (still paused).
    // `silent` pauses whatever the time scale (the running sound of a dead player).
    bool FollowPause(bool silent);
    void Play();
    void Pause();
    // The game's sound volume (the default while there is no sound manager).
    static float GameVolume();

private:
    bool pause = false;
};
