#pragma once
// Position, rotation and scale, local to the parent. Units are metres,
// rotations unit quaternions, Euler angles degrees (see Quaternion.h).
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
    void SetLocalPosition(Vector3 v) { localPosition = v; }
    Quaternion LocalRotation() const { return localRotation; }
    void SetLocalRotation(Quaternion q) { localRotation = q.Normalized(); }
    Vector3 LocalEulerAngles() const { return localRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 degrees) { localRotation = Quaternion::Euler(degrees); }
    Vector3 LocalScale() const { return localScale; }
    void SetLocalScale(Vector3 s) { localScale = s; }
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

    // Object-to-world matrix, column-major 4x4 (for renderers and physics).
    void LocalToWorld(float out[16]) const;

private:
    friend class World;
    Vector3 localPosition;
    Quaternion localRotation;
    Vector3 localScale = Vector3::One();
    Transform* parent = nullptr;
    std::vector<Transform*> children;
};

}  // namespace engine
