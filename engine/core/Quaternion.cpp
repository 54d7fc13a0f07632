/*
 * Builds unit quaternions from angles, axes and directions, turns them back into Euler degrees,
 * and blends or steps between two of them. Euler composes three AngleAxis turns, and EulerAngles
 * undoes that order by looking at where the rotated axes point. RotateTowards measures the gap
 * with Angle and covers part of it with Slerp, both taking the shorter way round.
 */
#include "engine/core/Quaternion.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
constexpr float DegToRad = 0.017453292519943295f;
constexpr float RadToDeg = 57.29577951308232f;

float Wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    // A tiny negative such as -1e-6 plus 360 rounds to 360.0f, which must come out as 0.
    if (r >= 360.0f) r -= 360.0f;
    return r;
}
}  // namespace

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    Vector3 n = axis.Normalized();
    if (n.SqrMagnitude() == 0) return Identity();
    float half = degrees * DegToRad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(Vector3 d) {
    // Applied about Z first, then X, then Y: q = qy * qx * qz.
    return AngleAxis(d.y, Vector3::Up()) * AngleAxis(d.x, Vector3::Right()) *
           AngleAxis(d.z, Vector3::Forward());
}

Quaternion Quaternion::Normalized() const {
    float m = std::sqrt(x * x + y * y + z * z + w * w);
    if (m < 1e-12f) return Identity();
    return {x / m, y / m, z / m, w / m};
}

Vector3 Quaternion::EulerAngles() const {
    // Columns of the rotation matrix are the rotated axes.
    Vector3 r = *this * Vector3::Right();
    Vector3 u = *this * Vector3::Up();
    Vector3 f = *this * Vector3::Forward();
    float sx = std::clamp(-f.y, -1.0f, 1.0f);
    float ex = std::asin(sx);
    float ey, ez;
    // Away from the poles cos(x) is positive and scales both arguments of each atan2, so it
    // cancels out.
    if (std::fabs(sx) < 0.9999f) {
        ey = std::atan2(f.x, f.z);
        ez = std::atan2(r.y, u.y);
    } else {  // looking straight up or down: fold the roll into the yaw
        ey = std::atan2(-r.z, r.x);
        ez = 0;
    }
    return {Wrap360(ex * RadToDeg), Wrap360(ey * RadToDeg), Wrap360(ez * RadToDeg)};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.Normalized();
    if (f.SqrMagnitude() == 0) return Identity();
    Vector3 r = Vector3::Cross(up, f).Normalized();
    if (r.SqrMagnitude() == 0) {  // forward parallel to up: pick any right
        r = Vector3::Cross(std::fabs(f.y) < 0.9f ? Vector3::Up() : Vector3::Forward(), f).Normalized();
    }
    Vector3 u = Vector3::Cross(f, r);
    // Matrix with columns r, u, f to quaternion.
    float m00 = r.x, m11 = u.y, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch divides by four times a component that is well away from zero. A half turn about
    // Y has trace -1, where the first formula would divide by zero; m11 is largest there, giving s
    // = 4 and y = 1.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(u.z - f.y) / s, (f.x - r.z) / s, (r.y - u.x) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (u.x + r.y) / s, (f.x + r.z) / s, (u.z - f.y) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(u.x + r.y) / s, 0.25f * s, (f.y + u.z) / s, (f.x - r.z) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(f.x + r.z) / s, (f.y + u.z) / s, 0.25f * s, (r.y - u.x) / s};
    }
    return q.Normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    float d = Dot(a, b);
    // b and -b are the same rotation, so flipping the sign picks the shorter arc.
    if (d < 0) { b = {-b.x, -b.y, -b.z, -b.w}; d = -d; }
    // For close inputs sin(th) nears zero, so a normalized straight blend replaces the division by
    // it.
    if (d > 0.9995f) {
        Quaternion q{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
        return q.Normalized();
    }
    float th = std::acos(d);
    float s = std::sin(th);
    float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.Normalized();
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    float d = std::min(std::fabs(Dot(a, b)), 1.0f);
    // Gaps below about 0.16 degrees count as none.
    return d > 0.999999f ? 0.0f : std::acos(d) * 2.0f * RadToDeg;
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
    float angle = Angle(from, to);
    // Lands exactly on the target and keeps the division below away from zero. A 90 degree gap
    // with maxDegrees 30 gives t = 1/3.
    if (angle == 0) return to;
    return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

}  // namespace engine
