/*
 * Scales the light's intensity, and the bulb's emission if there is one, by a level worked out
 * each frame. Start records the full values; Update multiplies those, not last frame's result, so
 * dimming never piles up, and an Intensity set from outside is overwritten.
 */
#include "engine/render/FlickeringLight.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

void FlickeringLight::Reflect(TypeBuilder<FlickeringLight>& t) {
    t.Field("Depth", &FlickeringLight::Depth).Range(0, 1);
    t.Field("Speed", &FlickeringLight::Speed).Range(0, 100);
    t.Field("DropoutRate", &FlickeringLight::DropoutRate).Range(0, 50);
    t.Field("DropoutLevel", &FlickeringLight::DropoutLevel).Range(0, 1);
    t.Field("Seed", &FlickeringLight::Seed);
    t.Field("Bulb", &FlickeringLight::Bulb);
}

void FlickeringLight::Start() {
    light = GetComponent<Light>();
    if (light) baseIntensity = light->Intensity;
    if (MeshRenderer* bulb = Bulb.Get()) baseEmission = bulb->Emission;
    state = static_cast<uint32_t>(Seed) * 2654435761u + 1;  // never 0: xorshift would stay there
}

float FlickeringLight::Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // The top 24 bits fit a float exactly, so the result cannot round up to 1.
    return static_cast<float>(state >> 8) / 16777216.0f;
}

void FlickeringLight::Update() {
    const float dt = Time::UnscaledDeltaTime();
    // The wander: eased steps between random levels, Speed of them a second.
    phase += dt * Speed;
    // Phase begins at 1, so the first Update draws a target at once. A long frame draws several: 1
    // plus 0.25 s at Speed 8 is 3, which draws three and leaves 0.
    while (phase >= 1) {
        phase -= 1;
        from = to;
        to = 1 - Depth * Next();
    }
    const float eased = phase * phase * (3 - 2 * phase);
    level = from + (to - from) * eased;

    // Cut-outs: a Poisson chance each frame, half of them followed by a second blink.
    if (darkLeft > 0) {
        darkLeft -= dt;
        // A lit gap parts the two blinks of a pair.
        if (darkLeft <= 0 && blinksLeft > 0) {
            --blinksLeft;
            gapLeft = 0.04f + 0.08f * Next();
        }
    } else if (gapLeft > 0) {
        gapLeft -= dt;
        if (gapLeft <= 0) darkLeft = 0.03f + 0.1f * Next();
    } else if (DropoutRate > 0 && Next() < 1 - std::exp(-DropoutRate * dt)) {
        darkLeft = 0.04f + 0.2f * Next();
        blinksLeft = Next() < 0.5f ? 1 : 0;
    }
    // Only the output changes; the wander runs on underneath and shows again afterwards.
    if (darkLeft > 0) level = DropoutLevel;

    if (light) light->Intensity = baseIntensity * level;
    if (MeshRenderer* bulb = Bulb.Get())
        bulb->Emission = {baseEmission.r * level, baseEmission.g * level, baseEmission.b * level, baseEmission.a};
}

GRUTH_COMPONENT(FlickeringLight);

}  // namespace engine
