/*
 * Supplies small vector values with arithmetic, length, angle and projection helpers built on one
 * another. Binary operators return a new value, while the compound ones change the left side and
 * return it. Helpers that divide by a length first test for a near-zero one and fall back to a
 * defined result, whereas operator/ divides without a check.
 */
#pragma once
// Three floats in world units. +X right, +Y up, +Z forward (left-handed).
#include <cmath>

namespace engine {

struct Vector3 {
    float x = 0, y = 0, z = 0;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    static constexpr Vector3 Zero() { return {0, 0, 0}; }
    static constexpr Vector3 One() { return {1, 1, 1}; }
    static constexpr Vector3 Up() { return {0, 1, 0}; }
    static constexpr Vector3 Down() { return {0, -1, 0}; }
    static constexpr Vector3 Right() { return {1, 0, 0}; }
    static constexpr Vector3 Left() { return {-1, 0, 0}; }
    static constexpr Vector3 Forward() { return {0, 0, 1}; }
    static constexpr Vector3 Back() { return {0, 0, -1}; }

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    constexpr Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    constexpr Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    // Exact comparison per component, with no tolerance: a NaN component makes a vector unequal
    // even to itself.
    constexpr bool operator==(const Vector3&) const = default;

    float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
    Vector3 Normalized() const {
        float m = Magnitude();
        // The result has length 1 or is exactly zero: (3, 0, 4) gives m = 5 and (0.6, 0, 0.8). A
        // NaN length fails the comparison too and yields zero.
        return m > 1e-5f ? *this / m : Zero();
    }
    bool IsFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }

    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
        // Swapping the arguments flips the sign; Right crossed with Up gives Forward.
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
    static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) {
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        return a + (b - a) * t;
    }
    static Vector3 MoveTowards(Vector3 from, Vector3 to, float maxDelta) {
        Vector3 d = to - from;
        float m = d.Magnitude();
        // Returning the target itself prevents overshoot; the second test keeps a tiny m out of
        // the division when maxDelta is negative. From x = 0 towards x = 10 with maxDelta 3 gives
        // x = 3.
        if (m <= maxDelta || m < 1e-6f) return to;
        return from + d / m * maxDelta;
    }
    static constexpr Vector3 ProjectOnPlane(Vector3 v, Vector3 normal) {
        float n2 = Dot(normal, normal);
        if (n2 < 1e-12f) return v;
        // Dividing by n2 lets the normal have any length: v = (1, 2, 0) with normal (0, 2, 0)
        // gives 4 / 4 = 1 and leaves (1, 0, 0).
        return v - normal * (Dot(v, normal) / n2);
    }
    // Unsigned angle in degrees between two directions.
    static float Angle(Vector3 a, Vector3 b) {
        float d = std::sqrt(a.SqrMagnitude() * b.SqrMagnitude());
        if (d < 1e-15f) return 0;
        float c = Dot(a, b) / d;
        // Rounding can push the cosine just past 1 or -1, where acos would return NaN.
        c = c < -1 ? -1 : (c > 1 ? 1 : c);
        return std::acos(c) * 57.29578f;
    }
};

inline constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    static constexpr Vector2 Zero() { return {0, 0}; }
    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
    constexpr bool operator==(const Vector2&) const = default;
    float Magnitude() const { return std::sqrt(x * x + y * y); }
};

}  // namespace engine
