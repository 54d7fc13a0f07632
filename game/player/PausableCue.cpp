/*
 * Ties the source's playback to the time scale: subclasses call FollowPause in their own update,
 * and it calls Play or Pause, which change the flag and the source together.
 */
#include "game/player/PausableCue.h"

#include "engine/core/Time.h"
#include "game/settings/SoundManager.h"

using namespace engine;

float PausableCue::GameVolume() {
    SoundManager* s = SoundManager::Instance();
    return s ? s->GetVolume() : SoundManager::DefaultVolume;
}

void PausableCue::Start() {
    if (AudioSource* s = Source.Get()) s->Play();
}

void PausableCue::Play() {
    pause = false;
    if (AudioSource* s = Source.Get()) s->Play();
}

void PausableCue::Pause() {
    pause = true;
    if (AudioSource* s = Source.Get()) s->Stop();
}

// A time scale of exactly the threshold neither pauses nor resumes.
bool PausableCue::FollowPause(bool silent) {
    float scale = Time::TimeScale();
    if (pause) {
        if (scale < PauseThreshold) return false;
        if (scale > PauseThreshold) Play();
    }
    // Also reached right after a resume, so silent stops the source again in the same frame; the
    // frame that pauses still returns true.
    if (scale < PauseThreshold || silent) Pause();
    return true;
}
