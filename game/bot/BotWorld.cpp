#include "game/bot/BotWorld.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "game/flow/EndGame.h"
#include "game/items/Inventory.h"
#include "game/items/Item.h"
#include "game/world/BarrelFuel.h"
#include "game/world/Door.h"
#include "game/world/Lock.h"
#include "game/world/LootChest.h"

using namespace engine;

namespace {

// How far a path step may pass beyond a leaf's ends and still count as going through it: the
// player's radius, so that a path hugging the door frame counts.
constexpr float LeafMargin = 0.3f;
// A leaf stands on the floor of the path's storey when its middle is this high above the feet,
// give or take the tolerance (doors are 2.2 m high, storeys 3.2 m apart).
constexpr float LeafMiddleAboveFeet = 1.1f;
constexpr float StoreyTolerance = 1.2f;
// An open leaf is passed this far (metres) from its faces and round its free end.
constexpr float ClearOfLeaf = 0.45f;
constexpr float RoundTheEnd = 0.65f;

float Cross2(Vector3 a, Vector3 b) { return a.x * b.z - a.z * b.x; }

// Whether the floor-plan segments p-q and a-b cross, with a-b lengthened by `margin` at both ends.
bool SegmentsCross(Vector3 p, Vector3 q, Vector3 a, Vector3 b, float margin) {
    Vector3 ab{b.x - a.x, 0, b.z - a.z};
    float len = ab.Magnitude();
    if (len < 1e-4f) return false;
    Vector3 along = ab / len;
    a = a - along * margin;
    b = b + along * margin;
    Vector3 r{q.x - p.x, 0, q.z - p.z}, s{b.x - a.x, 0, b.z - a.z};
    float denom = Cross2(r, s);
    if (std::fabs(denom) < 1e-6f) return false;
    Vector3 ap{a.x - p.x, 0, a.z - p.z};
    float t = Cross2(ap, s) / denom, u = Cross2(ap, r) / denom;
    return t >= 0 && t <= 1 && u >= 0 && u <= 1;
}

}  // namespace

Vector3 BotWorld::ColliderCentre(const GameObject& object) {
    const Transform& t = object.GetTransform();
    if (const Collider* c = object.GetComponent<Collider>())
        return t.Position() + t.Rotation() * Vector3::Scale(t.LossyScale(), c->Center);
    return t.Position();
}

void BotWorld::Capture() {
    doors.clear();
    chests.clear();
    items.clear();
    barrel = nullptr;
    endZones.clear();
    World* world = World::Current();
    if (!world) return;
    for (Scene* scene : world->OpenScenes())
        for (const auto& object : scene->Objects())
            for (const auto& component : object->Components()) {
                Component* c = component.get();
                if (auto* door = dynamic_cast<Door*>(c)) {
                    // The leaf runs from the hinge through the middle of its box to the far edge.
                    Vector3 hinge = door->GetTransform().Position();
                    Vector3 middle = ColliderCentre(*object);
                    DoorLeaf leaf{door, {hinge.x, middle.y, hinge.z}, hinge + (middle - hinge) * 2, std::nullopt};
                    leaf.edge.y = middle.y;
                    if (const Lock* lock = door->lockObject.Get()) leaf.key = lock->GetItemType();
                    doors.push_back(leaf);
                } else if (auto* chest = dynamic_cast<LootChest*>(c)) {
                    chests.push_back(chest);
                } else if (auto* item = dynamic_cast<Item*>(c)) {
                    items.push_back(item);
                } else if (auto* b = dynamic_cast<BarrelFuel*>(c)) {
                    barrel = b;
                } else if (dynamic_cast<EndGame*>(c)) {
                    const BoxCollider* box = object->GetComponent<BoxCollider>();
                    Vector3 size = box ? Vector3::Scale(box->Size, object->GetTransform().LossyScale()) : Vector3::One();
                    endZones.push_back({ColliderCentre(*object), size});
                }
            }
}

const BotWorld::DoorLeaf* BotWorld::DoorAcross(Vector3 a, Vector3 b) const {
    for (const DoorLeaf& leaf : doors) {
        const Door* door = leaf.door.Get();
        if (!door || door->Opened()) continue;
        float feet = leaf.hinge.y - LeafMiddleAboveFeet;
        if (std::fabs(a.y - feet) > StoreyTolerance && std::fabs(b.y - feet) > StoreyTolerance) continue;
        if (SegmentsCross(a, b, leaf.hinge, leaf.edge, LeafMargin)) return &leaf;
    }
    return nullptr;
}

const BotWorld::DoorLeaf* BotWorld::DoorwayCrossed(Vector3 a, Vector3 b) const {
    for (const DoorLeaf& leaf : doors) {
        float feet = leaf.hinge.y - LeafMiddleAboveFeet;
        if (std::fabs(a.y - feet) > StoreyTolerance && std::fabs(b.y - feet) > StoreyTolerance) continue;
        if (SegmentsCross(a, b, leaf.hinge, leaf.edge, 0)) return &leaf;
    }
    return nullptr;
}

const BotWorld::DoorLeaf* BotWorld::BlockingDoor(const std::vector<Vector3>& path, const Inventory& inventory) const {
    for (size_t i = 1; i < path.size(); ++i)
        for (const DoorLeaf& leaf : doors) {
            const Door* door = leaf.door.Get();
            if (!door || !door->Locked() || (leaf.key && inventory.HaveItem(*leaf.key))) continue;
            float feet = leaf.hinge.y - LeafMiddleAboveFeet;
            if (std::fabs(path[i - 1].y - feet) > StoreyTolerance && std::fabs(path[i].y - feet) > StoreyTolerance) continue;
            if (SegmentsCross(path[i - 1], path[i], leaf.hinge, leaf.edge, LeafMargin)) return &leaf;
        }
    return nullptr;
}

Vector3 BotWorld::AroundOpenLeaves(Vector3 feet, Vector3 target) const {
    for (const DoorLeaf& leaf : doors) {
        const Door* door = leaf.door.Get();
        if (!door || !door->Opened() || door->Animating()) continue;
        Vector3 hinge = leaf.hinge;
        Vector3 middle = ColliderCentre(door->Owner());
        if (std::fabs(feet.y - (middle.y - LeafMiddleAboveFeet)) > StoreyTolerance) continue;
        Vector3 along{middle.x - hinge.x, 0, middle.z - hinge.z};
        float length = along.Magnitude() * 2;
        if (length < 1e-3f) continue;
        along = along / (length / 2);
        Vector3 edge = hinge + along * length;
        Vector3 normal{-along.z, 0, along.x};
        // Keep a body's width off the leaf's faces.
        Vector3 rel{target.x - hinge.x, 0, target.z - hinge.z};
        float s = Vector3::Dot(rel, along), off = Vector3::Dot(rel, normal);
        if (s > 0 && s < length && std::fabs(off) < ClearOfLeaf) {
            float side = off != 0 ? (off > 0 ? 1.0f : -1.0f) : (Vector3::Dot(feet - hinge, normal) >= 0 ? 1.0f : -1.0f);
            target = target + normal * (side * ClearOfLeaf - off);
        }
        if (SegmentsCross(feet, target, hinge, edge, LeafMargin)) {
            // Round the free end on the target's side, a body's width off the leaf, so that the
            // way on from there does not brush the leaf's face; from far along the leaf on the
            // other side, by a point off the end on this side first.
            auto sideOf = [&](Vector3 p) {
                float o = Vector3::Dot(Vector3{p.x - hinge.x, 0, p.z - hinge.z}, normal);
                return o >= 0 ? 1.0f : -1.0f;
            };
            Vector3 beyond = edge + along * RoundTheEnd;
            Vector3 round = beyond + normal * (sideOf(target) * ClearOfLeaf);
            if (SegmentsCross(feet, round, hinge, edge, LeafMargin)) round = beyond + normal * (sideOf(feet) * ClearOfLeaf);
            round.y = feet.y;
            return round;
        }
    }
    return target;
}

LootChest* BotWorld::ChestHolding(const Item* item) const {
    for (const Handle<LootChest>& h : chests)
        if (LootChest* chest = h.Get(); chest && item && chest->Loot() == item) return chest;
    return nullptr;
}

BarrelFuel* BotWorld::Barrel() const { return barrel.Get(); }
