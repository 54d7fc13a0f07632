/*
 * Swings the door and settles who may move it. Awake records the closed pose, which later swings,
 * resets and enemy checks measure from. Open and Close only set a target rotation and the
 * animation flag; FixedUpdate does the turning through Swing, and looks for enemies only while the
 * door is closed and still. The lock has no flag of its own here: whether its object is active
 * decides Locked().
 */
#include "game/world/Door.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "game/enemy/EnemyRoster.h"
#include "game/items/Item.h"
#include "game/player/Player.h"
#include "game/settings/SoundManager.h"
#include "game/world/InteractionManager.h"
#include "game/world/Lock.h"

using namespace engine;

namespace {

// Normalised linear interpolation along the shorter way round.
Quaternion Nlerp(Quaternion a, Quaternion b, float t) {
    // A quaternion and its negation are the same rotation, so flipping b when the dot product is
    // negative avoids the long way round.
    if (Quaternion::Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
    Quaternion q{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    // A blend of two unit quaternions is shorter than one: halfway through a 95 degree swing its
    // length is about 0.92.
    return q.Normalized();
}

Vector3 Flat(Vector3 v) { return {v.x, 0, v.z}; }

void Play(SoundManager::SoundType sound, Vector3 at) {
    if (SoundManager* s = SoundManager::Instance()) s->PlaySoundAtPoint(at, sound);
}

}  // namespace

void Door::Reflect(TypeBuilder<Door>& t) {
    t.Field("dir", &Door::dir);
    t.Field("Zaxis", &Door::Zaxis);
    t.Field("lockObject", &Door::lockObject);
    t.Field("unlockSprite", &Door::unlockSprite);
    t.Field("lockedSprite", &Door::lockedSprite);
    t.Inherit<InteractableObject>();
}

// Set up when the door is created rather than at its first frame: the item
// manager may reset it in the very frame the scenes are set up.
void Door::Awake() {
    Transform& t = GetTransform();
    closedRotation = Zaxis ? t.Rotation() : t.LocalRotation();
    SetReadyForInteract(true);
    if (lockObject) {
        SetLockShown(true);
        // Keep the original icon before it is overwritten; Interact puts it back once the lock is
        // off.
        defaultSprite = Sprite;
        Sprite = lockedSprite;
        SetReadyForInteract(false);
    }
    // Measured once, in the closed pose, so the centre does not move as the panel turns.
    if (const BoxCollider* box = GetComponent<BoxCollider>())
        panelOffset = t.Rotation() * Vector3::Scale(t.LossyScale(), box->Center);
    Vector3 across = Flat(panelOffset);
    // The horizontal normal of the closed panel. If the hinge lies within 1 mm of the panel's
    // middle there is no direction to cross with, so the door's own forward serves.
    closedForward = across.SqrMagnitude() > 1e-6f ? Vector3::Cross(Vector3::Up(), across).Normalized() : Flat(t.Forward()).Normalized();
    ItemManager::Enrol(this);
}

bool Door::Locked() const {
    const ::Lock* lock = lockObject.Get();
    return lock && lock->Present();
}

void Door::SetLockShown(bool shown) {
    if (::Lock* lock = lockObject.Get()) lock->Owner().SetActive(shown);
}

Quaternion Door::CurrentRotation() const { return Zaxis ? GetTransform().Rotation() : GetTransform().LocalRotation(); }

void Door::Interact() {
    if (!ReadyForInteract()) return;
    if (Locked()) {
        // This press only takes the lock off; the button goes until the player looks again.
        SetLockShown(false);
        Sprite = defaultSprite;
        // The sensor still holds this door, so the button returns only after the sensor has let go
        // and chosen it again.
        if (InteractionManager* m = InteractionManager::Instance()) m->StopSeeingObject();
        return;
    }
    if (opened) Close();
    else if (Player* p = Player::Instance()) Open(p->GetTransform());
}

void Door::Open(const Transform& opener) {
    if (animation) return;
    oldRotation = CurrentRotation();
    float angle = OpenAngle;
    if (!dir) {
        // Positive when the opener stands behind the door's forward side. With the door at z = 0
        // facing +z, an opener at z = -1 gives d = 1 and +95 degrees; one at z = 1 gives -95.
        float d = Vector3::Dot(GetTransform().Position() - opener.Position(), GetTransform().Forward());
        angle = d > 0 ? OpenAngle : -OpenAngle;
    }
    targetRotation = Zaxis ? oldRotation * Quaternion::AngleAxis(angle, {0, 0, 1}) : Quaternion::AngleAxis(angle, {0, 1, 0});
    animation = true;
    // No presses during a swing: the sensor drops an object that is not ready, and Swing makes the
    // door ready again at the end.
    SetReadyForInteract(false);
    Play(SoundManager::SoundType::DoorOpen, GetTransform().Position());
}

void Door::Close() {
    if (animation) return;
    oldRotation = CurrentRotation();
    targetRotation = closedRotation;
    animation = true;
    SetReadyForInteract(false);
    Play(SoundManager::SoundType::DoorClosed, GetTransform().Position());
}

void Door::FixedUpdate() {
    if (animation) Swing();
    else if (!opened) MeetGruth();
}

void Door::Swing() {
    // Clamping makes the last step's ratio exactly 1, so the swing ends on the target however the
    // time steps fall.
    timer = std::clamp(timer + Time::FixedDeltaTime(), 0.0f, AnimationTime);
    GetTransform().SetRotation(Nlerp(oldRotation, targetRotation, timer / AnimationTime));
    if (timer >= AnimationTime) {
        animation = false;
        timer = 0;
        SetReadyForInteract(true);
        // Flips only when a swing is complete, so Opened() still reports the old state during it.
        opened = !opened;
    }
}

Vector3 Door::PanelCentre() const { return GetTransform().Position() + panelOffset; }

// A closed door and every hunting enemy: an unlocked one opens away from the
// first that comes near; a locked one keeps each on its own side of the doorway.
void Door::MeetGruth() {
    EnemyRoster::ForEach([this](Enemy& e) {
        // The first enemy in reach may start the swing within this very pass; the rest are then
        // skipped.
        if (e.Hunting() && !animation) MeetEnemy(e.GetTransform());
    });
}

void Door::MeetEnemy(Transform& g) {
    if (std::abs(g.Position().y - PanelCentre().y) > GruthReachUpDown) return;
    Vector3 rel = Flat(g.Position() - PanelCentre());
    if (rel.SqrMagnitude() > GruthReach * GruthReach) return;
    if (!Locked()) {
        Open(g);
        return;
    }
    // Signed distance from the door's plane; the sign tells which side the enemy is on.
    float along = Vector3::Dot(rel, closedForward);
    if (std::abs(along) >= GruthHold) return;
    float halfWidth = std::max(Flat(panelOffset).Magnitude(), 0.3f);
    Vector3 lateral = rel - closedForward * along;
    if (lateral.Magnitude() > halfWidth + 0.3f) return;
    float side = along >= 0 ? 1.0f : -1.0f;
    // Moves the enemy only along the normal, out to 0.6 m on its own side: along = 0.2 shifts it
    // by 0.4, along = -0.5 by -0.1. Its sideways position is kept.
    g.SetPosition(g.Position() + closedForward * (side * GruthHold - along));
}

void Door::ResetDoor() {
    opened = false;
    animation = false;
    // A reset may interrupt a swing; a leftover timer would start the next one partway through.
    timer = 0;
    SetReadyForInteract(true);
    GetTransform().SetRotation(closedRotation);
    if (lockObject) {
        SetLockShown(true);
        Sprite = lockedSprite;
        SetReadyForInteract(false);
    }
}

// Only offers the door, with its new icon. The lock stays on until Interact takes it off; a null
// key or one of another type changes nothing.
void Door::KeyWasFound(Item* key) {
    const ::Lock* lock = lockObject.Get();
    if (!lock || !key || key->Type() != lock->GetItemType()) return;
    SetReadyForInteract(true);
    Sprite = unlockSprite;
}

GRUTH_COMPONENT(Door);
// Lock is defined wholly in its header, so it is registered here.
GRUTH_COMPONENT(Lock);
