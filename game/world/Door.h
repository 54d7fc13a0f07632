#pragma once
// A door that swings 95 degrees open and back over two seconds of physics
// time. With a lock it starts locked, is not offered until its key has been
// found, and needs one press to take the lock off before it opens.
//
// Gruth does not walk through closed doors: a closed, unlocked door swings
// open, away from Gruth, as Gruth comes up to it. A locked door stays shut to
// Gruth too: Gruth is held on its side of the door until it gives up and
// searches elsewhere.
#include "engine/core/Quaternion.h"
#include "engine/core/Reflection.h"
#include "game/world/InteractableObject.h"

class Lock;
class Item;
class Gruth;

class Door : public InteractableObject {
public:
    static constexpr float OpenAngle = 95;
    static constexpr float AnimationTime = 2.0f;
    // Gruth opens an unlocked door from this far (metres, from the middle of the closed panel),
    // and is held this far from a locked one.
    static constexpr float GruthReach = 1.3f;
    static constexpr float GruthHold = 0.6f;
    // ... on its own storey only: its body's middle at most this far above or below the panel's
    // (storeys lie 3.2 m apart, and a door upstairs stands right above one downstairs).
    static constexpr float GruthReachUpDown = 1.5f;

    bool dir = false;    // true: always opens by +95 degrees; false: away from whoever opens it
    bool Zaxis = false;  // hinge about the own Z axis in world space; false: vertical, parent space
    engine::Handle<::Lock> lockObject;
    engine::AssetPath unlockSprite;
    engine::AssetPath lockedSprite;

    void Interact() override;
    virtual void ResetDoor();
    void Open(const engine::Transform& opener);
    void Close();
    void KeyWasFound(Item* key);

    bool Opened() const { return opened; }
    bool Animating() const { return animation; }
    bool Locked() const;

    void Awake() override;
    void FixedUpdate() override;
    static void Reflect(engine::TypeBuilder<Door>& t);

private:
    engine::Quaternion CurrentRotation() const;
    void SetLockShown(bool shown);
    void Swing();
    void MeetGruth();
    void MeetEnemy(engine::Transform& enemy);
    engine::Vector3 PanelCentre() const;

    engine::AssetPath defaultSprite;
    engine::Quaternion closedRotation;
    engine::Quaternion targetRotation;
    engine::Quaternion oldRotation;
    bool animation = false;
    float timer = 0;
    bool opened = false;
    engine::Vector3 panelOffset;   // the middle of the panel from the hinge, in the closed pose
    engine::Vector3 closedForward;
};
