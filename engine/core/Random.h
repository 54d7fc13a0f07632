#pragma once
// The engine's seedable random generator (one stream for the whole game).
#include <cstdint>

namespace engine {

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
