// What the renderer leaves out because the eye cannot see it through the
// scene's openings: three rooms in a row, each 4 m square and 3 m high, joined
// by doorways 1 m wide and 2.2 m high in the walls at x = 4 and x = 8.
//
//   z=4 +-----------+-----------+-----------+
//       |           |           |           |
//       |     A     |     B     |     C     |
//       |          AB           BC          |
//   z=0 +-----------+-----------+-----------+
//      x=0         x=4         x=8        x=12
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Quaternion.h"
#include "engine/render/CellVisibility.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/VisibilityCells.h"
#include "tests/support/TestSupport.h"

using namespace engine;
using testing_support::TestEngine;
using Box = CellVisibility::Box;

namespace {

constexpr float DoorZ = 2.0f;  // both doorways' middle along z

Box Room(float x0) { return {{x0, 0, 0}, {x0 + 4, 3, 4}}; }
Box Doorway(float x) { return {{x - 0.11f, 0, DoorZ - 0.5f}, {x + 0.11f, 2.2f, DoorZ + 0.5f}}; }
Box Thing(glm::vec3 at, float half = 0.2f) { return {at - glm::vec3(half), at + glm::vec3(half)}; }

glm::mat4 View(glm::vec3 eye, glm::vec3 towards) {
    return glm::perspective(glm::radians(65.0f), 16.0f / 9.0f, 0.05f, 35.0f) * glm::lookAt(eye, towards, glm::vec3(0, 1, 0));
}

CellVisibility ThreeRooms(bool abShut = false, bool bcShut = false) {
    CellVisibility v;
    const int a = v.AddCell(Room(0)), b = v.AddCell(Room(4)), c = v.AddCell(Room(8));
    v.AddPortal({Doorway(4), a, b, abShut});
    v.AddPortal({Doorway(8), b, c, bcShut});
    return v;
}

TEST(CellVisibility, ShowsWhatTheOpeningsLetTheEyeSee) {
    // Things about the rooms at eye height.
    const Box inA = Thing({2.5f, 1.5f, 3.3f}), inBThroughDoor = Thing({6, 1.5f, DoorZ}), inBBesideDoor = Thing({5, 1.5f, 3.6f}),
              inCThroughBoth = Thing({10, 1.5f, DoorZ}), inCCorner = Thing({11.5f, 1.5f, 0.4f}),
              // Lying across the wall between A and B, seen from A beside the doorway (a figure in the doorway, a rug).
              acrossAB = {{3.0f, 0.5f, 3.0f}, {5.0f, 1.0f, 3.5f}};
    struct Case {
        const char* what;
        glm::vec3 eye, towards;
        bool abShut, bcShut;
        bool inA, inBThroughDoor, inBBesideDoor, inCThroughBoth, inCCorner, acrossAB;
    };
    const Case cases[] = {
        {"in A looking down the doorways", {1, 1.6f, DoorZ}, {12, 1.6f, DoorZ}, false, false, true, true, false, true, false, true},
        {"in A, the first door shut", {1, 1.6f, DoorZ}, {12, 1.6f, DoorZ}, true, false, true, false, false, false, false, true},
        {"in A, the second door shut", {1, 1.6f, DoorZ}, {12, 1.6f, DoorZ}, false, true, true, true, false, false, false, true},
        {"in A looking away from the doorways", {3.5f, 1.6f, DoorZ}, {0, 1.6f, DoorZ}, false, false, true, false, false, false, false,
         false},
        // In the doorway the eye stands in both rooms and looks along the wall into both.
        {"in the doorway looking along the wall", {4, 1.6f, DoorZ}, {4, 1.6f, 4}, false, false, true, false, true, false, false, true},
        {"in B looking back through the door into A", {7, 1.6f, DoorZ}, {0, 1.6f, DoorZ}, false, false, false, true, true, false,
         false, true},
        {"in C looking at its own corner", {9, 1.6f, 3}, {12, 1.6f, 0}, false, false, false, false, false, true, true, false},
    };
    for (const Case& c : cases) {
        CellVisibility v = ThreeRooms(c.abShut, c.bcShut);
        v.Update(View(c.eye, c.towards), c.eye);
        ASSERT_TRUE(v.Active()) << c.what;
        EXPECT_EQ(v.Shows(inA), c.inA) << c.what << ": in A";
        EXPECT_EQ(v.Shows(inBThroughDoor), c.inBThroughDoor) << c.what << ": in B through the door";
        EXPECT_EQ(v.Shows(inBBesideDoor), c.inBBesideDoor) << c.what << ": in B beside the door";
        EXPECT_EQ(v.Shows(inCThroughBoth), c.inCThroughBoth) << c.what << ": in C through both doors";
        EXPECT_EQ(v.Shows(inCCorner), c.inCCorner) << c.what << ": in C's corner";
        EXPECT_EQ(v.Shows(acrossAB), c.acrossAB) << c.what << ": across the wall";
    }
}

// Where it cannot tell, it shows: an eye in no cell, a thing in no cell while
// sight can leave the cells (an outdoor cell seen), an eye close to a doorway.
TEST(CellVisibility, WhatItCannotPlaceIsShown) {
    CellVisibility v = ThreeRooms();
    const glm::vec3 outside{-5, 1.6f, DoorZ};
    v.Update(View(outside, {12, 1.6f, DoorZ}), outside);
    EXPECT_FALSE(v.Active());
    EXPECT_TRUE(v.Shows(Thing({10, 1.5f, 0.4f})));

    // Beyond the rooms' far end (x 12.5), in line with both doorways: seen only if C is a yard,
    // and then only through the doorways (not beside them).
    const glm::vec3 inA{1, 1.6f, DoorZ};
    const Box beyondC = Thing({12.5f, 1.5f, DoorZ}), beyondCAside = Thing({12.5f, 1.5f, 3.8f});
    for (bool outdoorC : {false, true}) {
        CellVisibility rooms;
        const int a = rooms.AddCell(Room(0)), b = rooms.AddCell(Room(4)), c = rooms.AddCell(Room(8), outdoorC);
        rooms.AddPortal({Doorway(4), a, b, false});
        rooms.AddPortal({Doorway(8), b, c, !outdoorC});  // and with C shut, not even then
        rooms.Update(View(inA, {12, 1.6f, DoorZ}), inA);
        EXPECT_EQ(rooms.Shows(beyondC), outdoorC);
        EXPECT_FALSE(rooms.Shows(beyondCAside));
    }
    v.Update(View(inA, {12, 1.6f, DoorZ}), inA);
    EXPECT_FALSE(v.Shows(Thing({6, 1.5f, 3.6f})));

    // An eye just short of the doorway, looking through it at a slant: the doorway's near
    // corners are cut at the near plane, and what lies beyond it in line is still seen.
    const glm::vec3 atDoor{3.7f, 1.6f, DoorZ};
    v.Update(View(atDoor, {6, 1.6f, 4}), atDoor);
    EXPECT_TRUE(v.Shows(Thing({5, 1.5f, 3.6f})));
    EXPECT_FALSE(v.Shows(Thing({5, 1.5f, 0.4f}))) << "behind the wall on the other side";
}

// A far room is drawn only within the window its doorways leave: no pixel of
// it outside that can be seen, so the rest need not be rasterised.
TEST(CellVisibility, AFarRoomIsBoundToTheWindowItIsSeenThrough) {
    const glm::vec3 eye{1, 1.6f, DoorZ};
    const glm::mat4 view = View(eye, {12, 1.6f, DoorZ});
    auto picture = [&](glm::vec3 p) {
        const glm::vec4 c = view * glm::vec4(p, 1.0f);
        return glm::vec2(c.x / c.w, c.y / c.w);
    };
    auto inside = [](glm::vec2 p, const CellVisibility::Rect& r) { return p.x >= r.x0 && p.x <= r.x1 && p.y >= r.y0 && p.y <= r.y1; };
    for (bool outdoorC : {false, true}) {
        CellVisibility v;
        const int a = v.AddCell(Room(0)), b = v.AddCell(Room(4)), c = v.AddCell(Room(8), outdoorC);
        v.AddPortal({Doorway(4), a, b, false});
        v.AddPortal({Doorway(8), b, c, false});
        v.Update(view, eye);
        CellVisibility::Rect parts[CellVisibility::MaxParts];
        ASSERT_EQ(v.Parts(Thing({2.5f, 1.5f, 3.3f}), parts), 1);
        const CellVisibility::Rect inA = parts[0];
        EXPECT_TRUE(inA.x0 <= -1 && inA.x1 >= 1 && inA.y0 <= -1 && inA.y1 >= 1) << "the eye's own room is not bound";
        // The wall between B and C lies in both, seen through the first doorway and through both:
        // the second window lies in the first, so one part.
        ASSERT_EQ(v.Parts({{7.9f, 0, 0}, {8.1f, 3, 4}}, parts), 1);
        const CellVisibility::Rect farWall = parts[0];
        // The wall between B and C, seen through the first doorway: what shows of it in the doorway is inside.
        for (glm::vec3 p : {glm::vec3(7.9f, 2.1f, DoorZ + 0.45f), glm::vec3(7.9f, 0.05f, DoorZ - 0.45f), glm::vec3(7.9f, 1.1f, DoorZ)})
            EXPECT_TRUE(inside(picture(p), farWall)) << p.y << " " << p.z;
        // To the side of the first doorway the wall is hidden by the wall between A and B,
        // whether or not sight may leave C over its walls.
        EXPECT_FALSE(inside(picture({7.9f, 1.1f, 3.5f}), farWall));
    }
}

// Beside a closed door the room beyond shows in two thin strips: a thing seen
// through both is drawn within each, not within the door between them.
TEST(CellVisibility, TwoCracksAreTwoWindows) {
    CellVisibility v;
    const int a = v.AddCell(Room(0)), b = v.AddCell(Room(4));
    v.AddPortal({Doorway(4), a, b, true});
    for (float z : {DoorZ - 0.5f, DoorZ + 0.47f})  // the cracks at the jambs, 3 cm each
        v.AddPortal({{{3.89f, 0, z}, {4.11f, 2.2f, z + 0.03f}}, a, b, false});
    const glm::vec3 eye{1, 1.6f, DoorZ};
    v.Update(View(eye, {12, 1.6f, DoorZ}), eye);
    CellVisibility::Rect parts[CellVisibility::MaxParts];
    ASSERT_EQ(v.Parts({{7.8f, 0, 0}, {8, 3, 4}}, parts), 2) << "the far wall, behind both";
    EXPECT_LT(parts[0].x1 - parts[0].x0, 0.05f);
    EXPECT_LT(parts[1].x1 - parts[1].x0, 0.05f);
    EXPECT_EQ(v.Parts(Thing({6, 1.5f, DoorZ}), parts), 0) << "behind the leaf";
}

// The house's own door leaves as the scene gives them: a cell on each side of
// a doorway at x = 4 and a leaf (a box 1.14 x 2.16 x 0.05, turned to lie in the
// wall) on its hinge at the doorway's edge.
TEST(VisibilityCells, ALeafShutsItsDoorwayOnlyWhileItIsClosed) {
    TestEngine env("");
    auto cell = [&](const char* name, float x0) {
        GameObject* go = env.World().CreateGameObject(name);
        go->GetTransform().SetPosition({x0 + 2, 1.5f, 2});
        auto* c = go->AddComponent<VisibilityCell>();
        c->Size = {4, 3, 4};
        return c;
    };
    VisibilityCell* a = cell("A", 0);
    VisibilityCell* b = cell("B", 4);
    GameObject* opening = env.World().CreateGameObject("Doorway");
    opening->GetTransform().SetPosition({4, 1.1f, DoorZ});
    auto* portal = opening->AddComponent<VisibilityPortal>();
    portal->Size = {0.22f, 2.2f, 1.2f};
    portal->CellA = a;
    portal->CellB = b;
    portal->Gap = 0.05f;
    GameObject* hinge = env.World().CreateGameObject("Hinge");
    hinge->GetTransform().SetPosition({4, 0, DoorZ - 0.57f});
    GameObject* leafObject = env.World().CreateGameObject("Leaf", &hinge->GetTransform());
    leafObject->GetTransform().SetLocalPosition({0, 1.08f, 0.57f});
    leafObject->GetTransform().SetLocalEulerAngles({0, 90, 0});
    leafObject->GetTransform().SetLocalScale({1.14f, 2.16f, 0.05f});
    auto* leaf = leafObject->AddComponent<MeshRenderer>();
    portal->Leaf = leaf;
    env.Frames(1);

    const auto meshBox = [](MeshRenderer& r) {
        Box box{glm::vec3(1e30f), glm::vec3(-1e30f)};
        const auto mesh = r.GetMesh();
        for (size_t i = 0; i + 2 < mesh->positions.size(); i += 3) {
            const glm::vec3 p(mesh->positions[i], mesh->positions[i + 1], mesh->positions[i + 2]);
            box.lo = glm::min(box.lo, p);
            box.hi = glm::max(box.hi, p);
        }
        return box;
    };
    const glm::vec3 eye{1, 1.6f, DoorZ};
    const Box beyond = Thing({6, 1.5f, DoorZ});
    // In line with the 3 cm crack the closed leaf leaves at the far jamb (z 2.57 to 2.6).
    const Box inLineWithCrack = Thing({6, 1.5f, 2.98f}, 0.05f);
    struct Case {
        const char* what;
        float swing;  // degrees the hinge has turned
        Vector3 leafScale;
        bool portalShut;
    };
    const Case cases[] = {
        {"closed", 0, {1.14f, 2.16f, 0.05f}, true},
        {"open wide", 95, {1.14f, 2.16f, 0.05f}, false},
        // Ajar by two degrees the far edge stands 4 cm out of the wall: sight passes the crack.
        {"ajar", 2, {1.14f, 2.16f, 0.05f}, false},
        {"closed but too narrow for the opening", 0, {0.9f, 2.16f, 0.05f}, false},
    };
    for (const Case& c : cases) {
        hinge->GetTransform().SetEulerAngles({0, c.swing, 0});
        leafObject->GetTransform().SetLocalScale(c.leafScale);
        CellVisibility v;
        GatherCells(v, meshBox);
        v.Update(View(eye, {12, 1.6f, DoorZ}), eye);
        ASSERT_EQ(v.CellCount(), 2u) << c.what;
        EXPECT_EQ(v.Shows(beyond), !c.portalShut) << c.what;
        EXPECT_TRUE(v.Shows(inLineWithCrack)) << c.what;
    }
    // A leaf switched off shuts nothing, and a portal to a cell that is off joins nothing.
    hinge->GetTransform().SetEulerAngles({0, 0, 0});
    leafObject->GetTransform().SetLocalScale({1.14f, 2.16f, 0.05f});
    leaf->SetEnabled(false);
    CellVisibility v;
    GatherCells(v, meshBox);
    v.Update(View(eye, {12, 1.6f, DoorZ}), eye);
    EXPECT_TRUE(v.Shows(beyond));
    // A cell switched off is no cell: the other is shut all round but for its doorway, and
    // what lay in the first is now out of every cell, seen only when A is a yard.
    b->Owner().SetActive(false);
    for (bool outdoorA : {false, true}) {
        a->Outdoor = outdoorA;
        GatherCells(v, meshBox);
        v.Update(View(eye, {12, 1.6f, DoorZ}), eye);
        EXPECT_EQ(v.CellCount(), 1u);
        EXPECT_EQ(v.Shows(beyond), outdoorA);
    }
}

}  // namespace
