/*
 * Works out world poses on demand by climbing the parent chain, and sets them by converting back
 * into the parent's space. Only the local pose is stored, so a moved parent carries its children
 * along with no pose to recompute. Each change ends in Touch, which stamps the whole subtree as
 * changed. A scale of 0 can't be undone, so inverse conversions yield 0 on that axis. SetParent
 * leaves the relinking to the current World.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace engine {

Vector3 Transform::Position() const {
    Vector3 p = localPosition;
    // Each ancestor scales, then rotates, then offsets the point: (1, 0, 0) under an unrotated
    // parent at (5, 0, 0) with scale 2 ends at (7, 0, 0).
    for (const Transform* t = parent; t; t = t->parent)
        p = t->localPosition + t->localRotation * Vector3::Scale(t->localScale, p);
    return p;
}

void Transform::SetPosition(Vector3 world) {
    localPosition = parent ? parent->InverseTransformPoint(world) : world;
    Touch();
}

Quaternion Transform::Rotation() const {
    Quaternion q = localRotation;
    for (const Transform* t = parent; t; t = t->parent) q = t->localRotation * q;
    return q;
}

void Transform::SetRotation(Quaternion world) {
    world = world.Normalized();
    // World rotation is parent times local, so the parent's inverse goes on the left.
    localRotation = parent ? (parent->Rotation().Inverse() * world).Normalized() : world;
    Touch();
}

Vector3 Transform::LossyScale() const {
    Vector3 s = localScale;
    for (const Transform* t = parent; t; t = t->parent) s = Vector3::Scale(s, t->localScale);
    return s;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    Vector3 p = localPosition + localRotation * Vector3::Scale(localScale, local);
    return parent ? parent->TransformPoint(p) : p;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    Vector3 p = parent ? parent->InverseTransformPoint(world) : world;
    // Undoes TransformPoint in reverse order, outermost ancestor first: offset, rotation, then
    // scale.
    Vector3 r = localRotation.Inverse() * (p - localPosition);
    auto safeDiv = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    return {safeDiv(r.x, localScale.x), safeDiv(r.y, localScale.y), safeDiv(r.z, localScale.z)};
}

// Kept on each transform rather than found by walking up, so asking costs nothing; moves are
// rarer than asks, and what moves (characters, doors, items) has few children.
void Transform::StampChildren() {
    for (Transform* c : children) {
        c->changeSerial = changeSerial;
        if (!c->children.empty()) c->StampChildren();
    }
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent || newParent == this) return;
    if (newParent && newParent->IsChildOf(*this)) return;  // would make a loop
    // Read before relinking, since all three depend on the old parent.
    Vector3 worldPos = Position();
    Quaternion worldRot = Rotation();
    Vector3 worldScale = LossyScale();
    World::Current()->Reparent(*this, newParent);
    // Needed even when the local pose is kept, because a new parent can move the world pose.
    Touch();
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vector3 ps = parent ? parent->LossyScale() : Vector3::One();
        auto safeDiv = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
        // A world scale of 2 under a parent of scale 4 gives a local scale of 0.5.
        localScale = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z)};
        Touch();
    }
}

Transform* Transform::Find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (Transform* c : children) {
        if (c->Owner().Name() != head) continue;
        if (slash == std::string_view::npos) return c;
        // When this child lacks the rest of the path, the search goes on to later siblings of the
        // same name.
        if (Transform* t = c->Find(path.substr(slash + 1))) return t;
    }
    return nullptr;
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->parent) t = t->parent;
    return t;
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent)
        if (t == &other) return true;
    return false;
}

int Transform::SiblingIndex() const {
    // A root reports 0, the same as a first child.
    if (!parent) return 0;
    auto it = std::find(parent->children.begin(), parent->children.end(), this);
    return static_cast<int>(it - parent->children.begin());
}

void Transform::Translate(Vector3 delta, Space space) {
    Vector3 worldDelta = space == Space::Self ? Rotation() * delta : delta;
    SetPosition(Position() + worldDelta);
}

void Transform::Rotate(Vector3 eulerDegrees, Space space) {
    Quaternion r = Quaternion::Euler(eulerDegrees);
    if (space == Space::Self) {
        // Multiplying on the right turns about the object's own axes, on the left about the outer
        // ones.
        SetLocalRotation(localRotation * r);
    } else {
        Quaternion world = Rotation();
        SetRotation(r * world);
    }
}

void Transform::Rotate(Vector3 axis, float degrees, Space space) {
    Quaternion r = Quaternion::AngleAxis(degrees, axis);
    if (space == Space::Self) {
        SetLocalRotation(localRotation * r);
    } else {
        SetRotation(r * Rotation());
    }
}

void Transform::LookAt(Vector3 worldTarget, Vector3 worldUp) {
    Vector3 dir = worldTarget - Position();
    // Closer than a millionth of a metre there is no usable direction, so the rotation stays.
    if (dir.SqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(dir, worldUp));
}

void Transform::LocalToWorld(float m[16]) const {
    Quaternion q = Rotation();
    Vector3 s = LossyScale();
    Vector3 r = q * Vector3::Right() * s.x;
    Vector3 u = q * Vector3::Up() * s.y;
    Vector3 f = q * Vector3::Forward() * s.z;
    Vector3 p = Position();
    // The columns are the scaled axes and then the position, which lands in elements 12 to 14.
    float v[16] = {r.x, r.y, r.z, 0, u.x, u.y, u.z, 0, f.x, f.y, f.z, 0, p.x, p.y, p.z, 1};
    std::copy(v, v + 16, m);
}

}  // namespace engine
