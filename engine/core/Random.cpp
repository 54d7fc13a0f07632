#include "engine/core/Random.h"

namespace engine {
namespace {
RandomStream& Shared() {
    static RandomStream stream;
    return stream;
}
}  // namespace

// Rejection sampling on the raw 32-bit outputs: draws at or above the last
// whole multiple of n are thrown away, so every value is equally likely. The
// level tools mirror exactly this to check every layout, so keep it as it is.
int RandomStream::Range(int minInclusive, int maxExclusive) {
    int64_t n = static_cast<int64_t>(maxExclusive) - minInclusive;
    if (n <= 0) return minInclusive;
    const uint64_t span = uint64_t{1} << 32;
    const uint64_t limit = span - span % static_cast<uint64_t>(n);
    uint64_t r;
    do r = gen();
    while (r >= limit);
    return static_cast<int>(minInclusive + static_cast<int64_t>(r % static_cast<uint64_t>(n)));
}

float RandomStream::Range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    // 24 random bits mapped onto [0, 1] inclusive of both ends.
    uint32_t bits = gen() >> 8;
    float t = static_cast<float>(bits) / static_cast<float>((1u << 24) - 1);
    return minInclusive + (maxInclusive - minInclusive) * t;
}

void Random::InitState(uint32_t seed) { Shared().Seed(seed); }
int Random::Range(int minInclusive, int maxExclusive) { return Shared().Range(minInclusive, maxExclusive); }
float Random::Range(float minInclusive, float maxInclusive) { return Shared().Range(minInclusive, maxInclusive); }
float Random::Value() { return Range(0.0f, 1.0f); }

}  // namespace engine
