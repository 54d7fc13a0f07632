#pragma once
// Position, rotation and scale, local to the parent. Units are metres,
// rotations unit quaternions, Euler angles degrees (see Quaternion.h).
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

namespace engine {

enum class Space { Self, World };

class Transform final : public Component {
public:
    Vector3 Position() const;
    void SetPosition(Vector3 world);
    Quaternion Rotation() const;
    void SetRotation(Quaternion world);
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }

    Vector3 LocalPosition() const { return localPosition; }
    void SetLocalPosition(Vector3 v) {
        localPosition = v;
        Touch();
    }
    Quaternion LocalRotation() const { return localRotation; }
    void SetLocalRotation(Quaternion q) {
        localRotation = q.Normalized();
        Touch();
    }
    Vector3 LocalEulerAngles() const { return localRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 degrees) {
        localRotation = Quaternion::Euler(degrees);
        Touch();
    }
    Vector3 LocalScale() const { return localScale; }
    void SetLocalScale(Vector3 s) {
        localScale = s;
        Touch();
    }
    // Product of the scales up the hierarchy (exact without rotated, non-uniform parents).
    Vector3 LossyScale() const;

    Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
    Vector3 Right() const { return Rotation() * Vector3::Right(); }
    Vector3 Up() const { return Rotation() * Vector3::Up(); }

    Transform* Parent() const { return parent; }
    // Keeps the world pose when worldPositionStays, else keeps the local one.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int ChildCount() const { return static_cast<int>(children.size()); }
    Transform* GetChild(int index) const { return children.at(static_cast<size_t>(index)); }
    // Direct child by name, or a path "a/b/c".
    Transform* Find(std::string_view path) const;
    Transform* Root();
    bool IsChildOf(const Transform& other) const;
    int SiblingIndex() const;

    void Translate(Vector3 delta, Space space = Space::Self);
    void Rotate(Vector3 eulerDegrees, Space space = Space::Self);
    void Rotate(Vector3 axis, float degrees, Space space = Space::Self);
    void LookAt(Vector3 worldTarget, Vector3 worldUp = Vector3::Up());
    void LookAt(const Transform& target, Vector3 worldUp = Vector3::Up()) { LookAt(target.Position(), worldUp); }

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return Rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const { return Rotation().Inverse() * world; }

    // Change tracking, so systems can skip work for what has not moved: every change of a
    // transform's local pose, scale or parent takes the next value of one counter that only
    // grows, and hands it down to everything below (whose world pose it moves too). Remember
    // ChangeClock() after reading a world pose; while ChangedSince(that value) is false, neither
    // this transform nor any above it has changed since.
    static uint64_t ChangeClock() { return changeClock; }
    bool ChangedSince(uint64_t clock) const { return changeSerial > clock; }

    // Object-to-world matrix, column-major 4x4 (for renderers and physics).
    void LocalToWorld(float out[16]) const;

private:
    friend class World;
    void Touch() {
        changeSerial = ++changeClock;
        if (!children.empty()) StampChildren();
    }
    void StampChildren();

    static inline uint64_t changeClock = 0;
    uint64_t changeSerial = ++changeClock;
    Vector3 localPosition;
    Quaternion localRotation;
    Vector3 localScale = Vector3::One();
    Transform* parent = nullptr;
    std::vector<Transform*> children;
};

}  // namespace engine
