#include "engine/physics/CharacterController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

GRUTH_COMPONENT(CharacterController);

void CharacterController::Describe(ShapeDesc& out, Vector3 scale) const {
    DescribeCapsule(out, Radius, Height, 1, scale);
}

namespace {

constexpr int SlideIterations = 4;
constexpr int PenetrationIterations = 4;

struct Mover {
    PhysicsSystem& sys;
    PhysicsBody& body;
    const CharacterController& cc;
    float skin;
    float walkableY;  // cosine of the slope limit
    float supportTop = 0;  // nothing higher than this carries us: the most a move may climb
    uint32_t flags = CollisionNone;

    bool Walkable(Vector3 normal) const { return normal.y >= walkableY - 1e-4f; }

    // Moves as far as the sweep allows, keeping the skin; returns the part of `motion` done.
    float SweepTo(Vector3& pos, Vector3 motion, SweepResult& r) {
        float len = motion.Magnitude();
        if (len < 1e-7f) {
            r = SweepResult{};
            return 1;
        }
        sys.Sweep(body, pos, pos + motion, r);
        if (!r.hit) {
            pos += motion;
            return 1;
        }
        float dist = std::max(0.0f, len * r.fraction - skin);
        pos += motion * (dist / len);
        return dist / len;
    }

    // Horizontal moves slide along whatever they meet as if it were a wall,
    // so nothing steeper than a step is climbed here.
    void Slide(Vector3& pos, Vector3 motion) {
        Vector3 previousNormal;
        for (int i = 0; i < SlideIterations && motion.SqrMagnitude() > 1e-12f; ++i) {
            SweepResult r;
            float done = SweepTo(pos, motion, r);
            if (!r.hit) return;
            flags |= CollisionSides;
            Vector3 left = motion * (1 - done);
            Vector3 n{r.normal.x, 0, r.normal.z};
            n = n.SqrMagnitude() > 1e-6f ? n.Normalized() : r.normal;
            left = left - n * Vector3::Dot(left, n);
            if (i > 0 && Vector3::Dot(left, previousNormal) < 0) {
                // A corner: only the crease between the two walls is left, which is vertical here.
                Vector3 crease = Vector3::Cross(previousNormal, n).Normalized();
                left = crease * Vector3::Dot(left, crease);
                left.y = 0;
            }
            previousNormal = n;
            motion = left;
        }
    }

    // Ground straight under the capsule's lower sphere, within `reach` below it.
    bool GroundUnder(Vector3 pos, float reach) {
        ShapeDesc d;
        cc.Describe(d, cc.GetTransform().LossyScale());
        Vector3 scale = cc.GetTransform().LossyScale();
        Vector3 center = pos + cc.GetTransform().Rotation() * Vector3::Scale(scale, cc.Center);
        Vector3 foot = center - Vector3{0, d.halfHeight, 0};
        RaycastHit hit;
        int mask = static_cast<int>(Physics::LayerCollisionMask(body.layer));
        if (!sys.Raycast(foot, Vector3::Down(), hit, d.radius + reach, mask, false, &body)) return false;
        return Walkable(hit.normal);
    }

    void Depenetrate(Vector3& pos) {
        for (int i = 0; i < PenetrationIterations; ++i) {
            Vector3 push = sys.Penetration(body, pos);
            if (push.SqrMagnitude() < 1e-12f) return;
            pos += push * 1.01f;
        }
    }

    // Moves down by `fall`; true when it ends on walkable ground.
    bool Fall(Vector3& pos, float fall, bool& steep) {
        steep = false;
        if (fall <= 0) return false;
        SweepResult r;
        Vector3 motion{0, -fall, 0};
        for (int i = 0; i < SlideIterations && motion.SqrMagnitude() > 1e-12f; ++i) {
            float done = SweepTo(pos, motion, r);
            if (!r.hit) return false;
            bool reachable = r.point.y <= supportTop;
            if (reachable && (Walkable(r.normal) || GroundUnder(pos, skin * 2 + cc.StepOffset))) {
                flags |= CollisionBelow;
                return true;
            }
            // Too steep to stand on: slide down along it.
            steep = true;
            flags |= CollisionSides;
            Vector3 left = motion * (1 - done);
            left = left - r.normal * Vector3::Dot(left, r.normal);
            if (left.y > 0) left.y = 0;
            motion = left;
        }
        return false;
    }
};

}  // namespace

uint32_t CharacterController::Move(Vector3 motion) {
    PhysicsSystem* sys = PhysicsSystem::Current();
    if (!sys || !InWorld() || !motion.IsFinite()) return CollisionNone;
    PhysicsBody& b = *body;
    sys->SyncBody(b);
    if (!InWorld()) return CollisionNone;

    Transform& t = GetTransform();
    Vector3 start = t.Position();
    Vector3 pos = start;
    Mover m{*sys, b, *this, std::max(SkinWidth, 1e-4f), std::cos(Mathf::Clamp(SlopeLimit, 0.0f, 90.0f) * Mathf::Deg2Rad)};
    m.Depenetrate(pos);
    const Vector3 freed = pos;  // where the move really starts

    Vector3 horizontal{motion.x, 0, motion.z};
    float rise = std::max(motion.y, 0.0f);
    float drop = std::max(-motion.y, 0.0f);
    bool walking = horizontal.SqrMagnitude() > 1e-12f;
    {
        ShapeDesc d;
        Describe(d, t.LossyScale());
        float feet = pos.y + (t.Rotation() * Vector3::Scale(t.LossyScale(), Center)).y - d.halfHeight - d.radius;
        m.supportTop = feet + rise + std::max(StepOffset, 0.0f) + m.skin * 2;
    }
    float stepUp = walking && grounded ? std::max(StepOffset, 0.0f) : 0.0f;

    // Up by the rise and the step height, then across, then down again.
    float climbed = 0;
    if (rise + stepUp > 0) {
        SweepResult r;
        Vector3 before = pos;
        m.SweepTo(pos, {0, rise + stepUp, 0}, r);
        float up = pos.y - before.y;
        if (r.hit && up < rise) m.flags |= CollisionAbove;
        climbed = std::max(0.0f, up - rise);
    }
    m.Slide(pos, horizontal);
    bool steep = false;
    bool onGround = m.Fall(pos, climbed + drop, steep);
    if (!onGround && steep && climbed > 0 && pos.y > freed.y + 1e-3f) {
        // The step lifted us onto a slope too steep to walk: move at ground level instead.
        pos = freed;
        m.flags = CollisionNone;
        m.Slide(pos, horizontal);
        onGround = m.Fall(pos, drop, steep);
    }

    t.SetPosition(pos);
    sys->Place(b, t.Position());
    grounded = onGround;
    lastFlags = m.flags;
    float dt = Time::DeltaTime();
    velocity = dt > 0 ? (t.Position() - start) / dt : Vector3::Zero();
    return lastFlags;
}

}  // namespace engine
