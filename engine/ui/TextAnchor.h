#pragma once
#include "engine/core/Reflection.h"

namespace engine {

// Where content sits in a rectangle (text lines, a layout group's children).
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

template <>
struct EnumNames<TextAnchor> {
    static constexpr const char* names[] = {"UpperLeft",  "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                                            "MiddleRight", "LowerLeft",  "LowerCenter", "LowerRight"};
};

// 0, 0.5 or 1 across (left, centre, right) and down from the top (upper, middle, lower).
inline float AnchorX(TextAnchor a) { return static_cast<int>(a) % 3 * 0.5f; }
inline float AnchorDown(TextAnchor a) { return static_cast<int>(a) / 3 * 0.5f; }

}  // namespace engine
