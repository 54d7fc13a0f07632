#pragma once
// Makes the Light on its object flicker like a failing bulb: the brightness
// wanders below its set Intensity, and now and then the light cuts out for a
// blink or two. A glowing bulb mesh, when given, dims with it. Runs on
// unscaled time, so the house keeps flickering behind the pause menu, and on a
// generator of its own, so lights never disturb the game's seeded stream.
#include <cstdint>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace engine {

class Light;
class MeshRenderer;

class FlickeringLight : public Component {
public:
    float Depth = 0.3f;         // 0..1: how far the brightness wanders down
    float Speed = 8;            // new brightness targets per second
    float DropoutRate = 0.2f;   // cut-outs per second on average (0: never)
    float DropoutLevel = 0.05f; // 0..1: what is left of the light during a cut-out
    int Seed = 1;
    Handle<MeshRenderer> Bulb;  // optional: its Emission follows the light

    // The share of the set intensity shining now (0..1).
    float Level() const { return level; }

    void Start() override;
    void Update() override;
    static void Reflect(TypeBuilder<FlickeringLight>& t);

private:
    float Next();  // uniform in [0, 1)

    Light* light = nullptr;
    float baseIntensity = 0;
    Color baseEmission;
    uint32_t state = 1;
    float level = 1, from = 1, to = 1, phase = 1;
    float darkLeft = 0;  // seconds left of the current cut-out
    float gapLeft = 0;   // seconds lit before the next blink of a pair
    int blinksLeft = 0;  // blinks still to come right after this one
};

}  // namespace engine
