/*
 * Small float helpers for clamping, blending, stepping and comparing angles.
 */
#pragma once
#include <algorithm>
#include <cmath>

namespace engine::Mathf {

inline constexpr float Deg2Rad = 0.017453292519943295f;
inline constexpr float Rad2Deg = 57.29577951308232f;

inline constexpr float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline constexpr float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline constexpr int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
// `t` is held to 0..1, so the result never runs past either end.
inline constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float MoveTowards(float from, float to, float maxDelta) {
    // Returning `to` itself avoids overshooting and ends exactly on the target.
    if (std::fabs(to - from) <= maxDelta) return to;
    return from + (to > from ? maxDelta : -maxDelta);
}
// Shortest signed difference between two angles in degrees.
inline float DeltaAngle(float from, float to) {
    // fmod keeps the sign, leaving a value between -360 and 360: from 350 to 10 gives -340, which
    // becomes 20 below.
    float d = std::fmod(to - from, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return d;
}

}  // namespace engine::Mathf
