/*
 * Intersects a ray with a box, sphere or capsule by direct formulas, giving the distance `t` and
 * the outward normal of the first surface met. Each function returns false when the ray starts
 * inside the shape, and writes its outputs only on a hit. Sphere and Capsule need `dir` at unit
 * length, since their equations leave its square out.
 */
#include "engine/physics/RayShapes.h"

#include <cmath>
#include <initializer_list>
#include <limits>

namespace engine::rayshapes {

// Turns the ray into the box's own frame and keeps the span of `t` that lies between all three
// pairs of faces.
bool Box(Vector3 o, Vector3 dir, float maxT, Vector3 center, Quaternion rot, Vector3 h, float& t, Vector3& normal) {
    Quaternion inv = rot.Inverse();
    Vector3 lo = inv * (o - center);
    Vector3 ld = inv * dir;
    float enter = -std::numeric_limits<float>::infinity(), leave = std::numeric_limits<float>::infinity();
    int axis = -1;
    float sign = 0;
    const float p[3] = {lo.x, lo.y, lo.z}, d[3] = {ld.x, ld.y, ld.z}, e[3] = {h.x, h.y, h.z};
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < 1e-12f) {
            // Parallel to these faces, the ray is either outside them for good or not limited by
            // them.
            if (p[i] < -e[i] || p[i] > e[i]) return false;
            continue;
        }
        // From -3 along +1 with half extent 1, the span is 2 to 4 and the ray enters by the low
        // face, so the sign is -1.
        float t1 = (-e[i] - p[i]) / d[i], t2 = (e[i] - p[i]) / d[i];
        float s = -1;
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1;
        }
        if (t1 > enter) {
            enter = t1;
            axis = i;
            sign = s;
        }
        if (t2 < leave) leave = t2;
        if (enter > leave) return false;
    }
    if (axis < 0 || enter <= 0 || enter > maxT) return false;  // inside, behind or too far
    Vector3 n;
    (axis == 0 ? n.x : axis == 1 ? n.y : n.z) = sign;
    t = enter;
    normal = rot * n;
    return true;
}

bool Sphere(Vector3 o, Vector3 dir, float maxT, Vector3 center, float r, float& t, Vector3& normal) {
    Vector3 oc = o - center;
    float c = Vector3::Dot(oc, oc) - r * r;
    if (c <= 0) return false;  // starts inside
    // `b` is negative when approaching. From 3 away, straight at a sphere of radius 1: b = -3, c =
    // 8, disc = 1, so the hit is at 2.
    float b = Vector3::Dot(oc, dir);
    float disc = b * b - c;
    if (b > 0 || disc < 0) return false;
    float hit = -b - std::sqrt(disc);
    if (hit > maxT) return false;
    t = hit;
    normal = (o + dir * hit - center).Normalized();
    return true;
}

bool Capsule(Vector3 o, Vector3 dir, float maxT, Vector3 a, Vector3 b, float r, float& t, Vector3& normal) {
    Vector3 ba = b - a;
    float baba = Vector3::Dot(ba, ba);
    // Inside when the origin is within r of the axis segment.
    float s = baba > 0 ? Vector3::Dot(o - a, ba) / baba : 0;
    s = s < 0 ? 0 : (s > 1 ? 1 : s);
    if ((o - (a + ba * s)).SqrMagnitude() <= r * r) return false;
    float best = std::numeric_limits<float>::infinity();
    Vector3 bestN;
    if (baba > 1e-12f) {
        Vector3 oa = o - a;
        float bard = Vector3::Dot(ba, dir), baoa = Vector3::Dot(ba, oa);
        float k2 = baba - bard * bard;
        // Close to zero when the ray runs along the axis; it can then enter only through an end
        // sphere.
        if (k2 > 1e-9f) {
            float k1 = baba * Vector3::Dot(oa, dir) - baoa * bard;
            float k0 = baba * Vector3::Dot(oa, oa) - baoa * baoa - r * r * baba;
            float h = k1 * k1 - k2 * k0;
            if (h >= 0) {
                float hit = (-k1 - std::sqrt(h)) / k2;
                // Position along the axis times its length, so the straight side spans 0 to
                // `baba`; hits beyond that belong to the end spheres.
                float y = baoa + hit * bard;
                if (hit > 0 && y > 0 && y < baba) {
                    best = hit;
                    Vector3 p = o + dir * hit;
                    bestN = (p - (a + ba * (y / baba))).Normalized();
                }
            }
        }
    }
    for (Vector3 cap : {a, b}) {
        float ct;
        Vector3 cn;
        if (Sphere(o, dir, maxT, cap, r, ct, cn) && ct < best) {
            best = ct;
            bestN = cn;
        }
    }
    // `best` is still infinite if nothing was met, and the side hit hasn't been held against
    // `maxT` until now.
    if (best > maxT) return false;
    t = best;
    normal = bestN;
    return true;
}

}  // namespace engine::rayshapes
