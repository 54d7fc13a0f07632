// The failing-bulb flicker, headless: stepped with a fixed frame time.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/FlickeringLight.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "tests/support/TestSupport.h"

using namespace engine;
using testing_support::TestEngine;

namespace {

// Steps lamps through fixed frames and records the intensity their flicker leaves after each one,
// to check its range, its cut-outs and its repeatability. MakeLamp builds the light, bulb and
// flicker in the engine's world, and Lamp only points at them, so it must not outlive that engine.
// Stepping the engine moves on every lamp in its world together.
struct Lamp {
    Light* light;
    FlickeringLight* flicker;
    MeshRenderer* bulb;
};

// A lamp of intensity 2 with a bulb glowing (1, 0.5, 0.25); the flicker takes them at its Start.
Lamp MakeLamp(TestEngine& env, float depth, float dropoutRate, int seed = 1) {
    GameObject* go = env.World().CreateGameObject("Lamp");
    auto* light = go->AddComponent<Light>();
    light->Intensity = 2;
    auto* bulb = env.World().CreateGameObject("Bulb", &go->GetTransform())->AddComponent<MeshRenderer>();
    bulb->Emission = {1, 0.5f, 0.25f};
    // No frame is stepped in here, so all the fields below are set before the first env.Frames
    // call.
    auto* flicker = go->AddComponent<FlickeringLight>();
    flicker->Depth = depth;
    flicker->DropoutRate = dropoutRate;
    flicker->DropoutLevel = 0.05f;
    flicker->Seed = seed;
    flicker->Bulb = bulb;
    return {light, flicker, bulb};
}

// Intensities over `frames` frames of 0.02 s.
std::vector<float> Intensities(TestEngine& env, const Lamp& lamp, int frames) {
    std::vector<float> out;
    for (int i = 0; i < frames; ++i) {
        env.Frames(1);
        out.push_back(lamp.light->Intensity);
        // The bulb starts at red 1 and green 0.5 under intensity 2, so red stays half the
        // intensity and green a quarter: at 0.1 they are 0.05 and 0.025.
        EXPECT_FLOAT_EQ(lamp.bulb->Emission.r, lamp.light->Intensity / 2) << "the bulb dims with the light";
        EXPECT_FLOAT_EQ(lamp.bulb->Emission.g, lamp.light->Intensity / 4);
    }
    return out;
}

TEST(FlickeringLight, WandersBelowItsIntensityAndCutsOut) {
    TestEngine env("");
    Lamp lamp = MakeLamp(env, 0.3f, 1.0f);
    std::vector<float> seen = Intensities(env, lamp, 1000);  // 20 s
    auto [lo, hi] = std::minmax_element(seen.begin(), seen.end());
    EXPECT_LE(*hi, 2.0f);
    EXPECT_GT(*hi, 1.9f) << "near full strength at times";
    // DropoutLevel 0.05 of intensity 2 is 0.1.
    EXPECT_FLOAT_EQ(*lo, 0.1f) << "cut-outs leave DropoutLevel of the light";
    // Any limit between the two levels would do: a cut-out sits at 0.1, while Depth 0.3 keeps the
    // lit lamp at 1.4 or more.
    const auto dark = std::count_if(seen.begin(), seen.end(), [](float v) { return v < 0.5f; });
    EXPECT_GT(dark, 10) << "about one cut-out a second";
    EXPECT_LT(dark, 400) << "but mostly lit";
    // Outside the cut-outs the light stays within its Depth.
    for (float v : seen) EXPECT_TRUE(v < 0.5f || v >= 2 * 0.7f - 1e-4f) << v;
}

TEST(FlickeringLight, StillWithoutDepthOrCutOutsAndRepeatableBySeed) {
    TestEngine env("");
    Lamp still = MakeLamp(env, 0, 0);
    Lamp a = MakeLamp(env, 0.5f, 2, 7), b = MakeLamp(env, 0.5f, 2, 7), c = MakeLamp(env, 0.5f, 2, 8);
    std::vector<float> s, va, vb, vc;
    // Intensities steps the engine for one lamp at a time; here all four must be read on the same
    // frame to be comparable.
    for (int i = 0; i < 300; ++i) {
        env.Frames(1);
        s.push_back(still.light->Intensity);
        va.push_back(a.light->Intensity);
        vb.push_back(b.light->Intensity);
        vc.push_back(c.light->Intensity);
    }
    for (float v : s) EXPECT_FLOAT_EQ(v, 2.0f);
    // Compared exactly, without tolerance. Lamps drawing from one shared random sequence would
    // fail this, as a and b run side by side.
    EXPECT_EQ(va, vb);
    EXPECT_NE(va, vc);
}

}  // namespace
