#include "game/player/HeartBeating.h"

#include <algorithm>

#include "game/enemy/Gruth.h"

using namespace engine;

float HeartBeating::VolumeAt(float volume, float d) { return volume * (HeartRange - std::clamp(d, 0.0f, HeartRange)); }

void HeartBeating::Reflect(TypeBuilder<HeartBeating>& t) {
    t.Field("Gruth", &HeartBeating::Gruth);
    t.Field("Source", &HeartBeating::Source);
}

void HeartBeating::Update() {
    if (!FollowPause(false)) return;
    ::Gruth* g = Gruth.Get();
    AudioSource* s = Source.Get();
    if (!g || !s) return;
    float d = (g->GetTransform().Position() - GetTransform().Position()).Magnitude();
    s->Volume = VolumeAt(GameVolume(), d);
}

GRUTH_COMPONENT(HeartBeating);
