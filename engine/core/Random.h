#pragma once
// Seedable random streams: the engine's one shared stream (the static
// `Random`), and streams of their own for work that must draw the same
// numbers whatever else has drawn meanwhile (the item placement).
#include <cstdint>
#include <random>

namespace engine {

class RandomStream {
public:
    explicit RandomStream(uint32_t seed = 12345u) : gen(seed) {}
    void Seed(uint32_t seed) { gen.seed(seed); }
    // Uniform integer in [minInclusive, maxExclusive); returns min when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // Uniform float in [minInclusive, maxInclusive].
    float Range(float minInclusive, float maxInclusive);

private:
    std::mt19937 gen;
};

class Random {
public:
    static void InitState(uint32_t seed);
    // Uniform integer in [minInclusive, maxExclusive); returns min when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Uniform float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    // Uniform float in [0, 1].
    static float Value();
};

}  // namespace engine
