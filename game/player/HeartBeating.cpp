#include "game/player/HeartBeating.h"

#include <algorithm>
#include <limits>

#include "game/enemy/EnemyRoster.h"
#include "game/enemy/Gruth.h"

using namespace engine;

float HeartBeating::VolumeAt(float volume, float d, float range, float gain) {
    return volume * gain * (range - std::clamp(d, 0.0f, range));
}

void HeartBeating::Reflect(TypeBuilder<HeartBeating>& t) {
    t.Field("Gruth", &HeartBeating::Gruth);
    t.Field("Source", &HeartBeating::Source);
    t.Field("Range", &HeartBeating::Range).Range(0, 100);
    t.Field("Gain", &HeartBeating::Gain).Range(0, 10);
}

void HeartBeating::Update() {
    if (!FollowPause(false)) return;
    // The nearest enemy in the level sets the beat; the scene's own Gruth when the roster has
    // none. With none in the level the heart is calm.
    Enemy* g = EnemyRoster::Nearest(GetTransform().Position());
    if (!g && EnemyRoster::Count() == 0) g = Gruth.Get();
    if (g && !g->InLevel()) g = nullptr;
    AudioSource* s = Source.Get();
    if (!s) return;
    float d = g ? (g->GetTransform().Position() - GetTransform().Position()).Magnitude() : std::numeric_limits<float>::infinity();
    closeness = VolumeAt(1, d, Range, Gain);
    s->Volume = VolumeAt(GameVolume(), d, Range, Gain);
}

GRUTH_COMPONENT(HeartBeating);
