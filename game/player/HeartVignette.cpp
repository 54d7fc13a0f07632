/*
 * Each frame turns the heart's closeness and its source's playback time into the alpha of the rim
 * image. Hidden frames write 0 rather than leaving the last alpha standing.
 */
#include "game/player/HeartVignette.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "game/flow/GameplayManager.h"
#include "game/player/HeartBeating.h"

using namespace engine;

void HeartVignette::Reflect(TypeBuilder<HeartVignette>& t) {
    t.Field("heart", &HeartVignette::heart);
    t.Field("image", &HeartVignette::image);
    t.Field("MaxAlpha", &HeartVignette::MaxAlpha).Range(0, 1);
}

float HeartVignette::AlphaAt(float maxAlpha, float closeness, float beat) {
    float swell = std::exp(-std::max(0.0f, beat) / SwellTime);
    // The first beat has decayed to about 0.16 by 0.22 s, so the swell there is 0.86; with
    // closeness 1 and maxAlpha 0.6 the alpha is about 0.58.
    if (beat >= DubAt) swell += 0.7f * std::exp(-(beat - DubAt) / SwellTime);
    // Three quarters steady, a quarter on the beat.
    return maxAlpha * std::clamp(closeness, 0.0f, 1.0f) * (0.75f + 0.25f * std::min(1.0f, swell));
}

void HeartVignette::Update() {
    Image* img = image.Get();
    if (!img) return;
    GameplayManager* gm = GameplayManager::Instance();
    const HeartBeating* h = heart.Get();
    bool shown = gm && gm->GameRunning() && Time::TimeScale() >= PausableCue::PauseThreshold && h;
    float beat = h && h->Source ? h->Source->PlaybackTime() : 0;
    img->Color.a = shown ? AlphaAt(MaxAlpha, h->Closeness(), beat) : 0;
}

GRUTH_COMPONENT(HeartVignette);
