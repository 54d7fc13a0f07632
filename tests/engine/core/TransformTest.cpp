// Transforms keep the conventions of the game's space: +Y up, +Z forward, +X right,
// Euler degrees about Z, then X, then Y; a positive Y turn turns right, a positive X pitches down.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/GameObject.h"
#include "tests/support/TestSupport.h"

using namespace engine;

namespace {

// Compares each axis within 1e-4, since rotations worked out in floats do not land on exact
// values.
void ExpectNear(Vector3 a, Vector3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4) << what;
}

// Gives each test an empty world. Make() returns a reference to the transform of a new object,
// placed under parent or, with null, at the top.
class TransformTest : public ::testing::Test {
protected:
    testing_support::TempFolder scenes;
    testing_support::TestEngine env{scenes.Path()};
    Transform& Make(const char* name, Transform* parent = nullptr) {
        return env.World().CreateGameObject(name, parent)->GetTransform();
    }
};

// Systems skip transforms that have not moved: every way of moving one, or one above it, counts.
TEST_F(TransformTest, EveryChangeAboveOrAtATransformIsNoticed) {
    Transform& root = Make("root");
    Transform& mid = Make("mid", &root);
    Transform& leaf = Make("leaf", &mid);
    Transform& other = Make("other");
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // The rows run in order on the same four transforms and their effects add up. The last one
    // needs mid to be under other, where the row before it leaves it. Whichever transform a row
    // changes, it is leaf that must notice, so each change has to be at leaf or above it.
    const Case cases[] = {
        {"SetPosition", [&] { mid.SetPosition({1, 2, 3}); }},
        {"SetRotation", [&] { root.SetRotation(Quaternion::Euler(0, 30, 0)); }},
        {"SetLocalPosition", [&] { root.SetLocalPosition({0, 1, 0}); }},
        {"SetLocalRotation", [&] { leaf.SetLocalRotation(Quaternion::Euler(10, 0, 0)); }},
        {"SetLocalEulerAngles", [&] { mid.SetLocalEulerAngles({0, 0, 5}); }},
        {"SetLocalScale", [&] { root.SetLocalScale({2, 2, 2}); }},
        {"SetEulerAngles", [&] { leaf.SetEulerAngles({0, 45, 0}); }},
        {"Translate", [&] { root.Translate({1, 0, 0}); }},
        {"Rotate in its own space", [&] { mid.Rotate({0, 10, 0}); }},
        {"Rotate about an axis", [&] { root.Rotate({0, 1, 0}, 10, Space::World); }},
        {"LookAt", [&] { mid.LookAt({5, 0, 5}); }},
        {"SetParent", [&] { mid.SetParent(&other, false); }},
        {"SetParent back, keeping the pose", [&] { mid.SetParent(&root, true); }},
    };
    for (const Case& c : cases) {
        // Read anew for each row, so that changes from earlier rows do not count.
        uint64_t clock = Transform::ChangeClock();
        // Reading poses changes nothing.
        (void)leaf.Position();
        (void)leaf.LossyScale();
        (void)leaf.Rotation();
        EXPECT_FALSE(leaf.ChangedSince(clock)) << c.what;
        c.change();
        EXPECT_TRUE(leaf.ChangedSince(clock)) << c.what;
        // Measured from a clock read after the change, leaf is unchanged again, so a system that
        // stores the clock handles each move once.
        EXPECT_FALSE(leaf.ChangedSince(Transform::ChangeClock())) << c.what;
    }
    // Changes are passed down the tree and not up.
    uint64_t clock = Transform::ChangeClock();
    leaf.SetPosition({9, 9, 9});
    EXPECT_FALSE(root.ChangedSince(clock)) << "a child's move leaves its parent as it was";
}

TEST_F(TransformTest, EulerAnglesFollowTheGamesAxes) {
    Transform& t = Make("t");
    struct Case {
        Vector3 euler, forward, up, right;
        const char* what;
    };
    // The last row fixes the order. X first pitches forward to (0, -1, 0), which the turn about Y
    // leaves alone, and takes up to (0, 0, 1), which Y turns to (1, 0, 0). With Y first, forward
    // would end as (1, 0, 0). In the second row 0.5 and 0.8660254 are the sine and cosine of 30
    // degrees.
    const Case cases[] = {
        {{0, 90, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}, "a positive turn about Y turns right"},
        {{30, 0, 0}, {0, -0.5f, 0.8660254f}, {0, 0.8660254f, 0.5f}, {1, 0, 0}, "a positive X pitches down"},
        {{0, 0, 90}, {0, 0, 1}, {-1, 0, 0}, {0, 1, 0}, "Z rolls"},
        {{90, 90, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, -1}, "X is applied before Y"},
    };
    for (const Case& c : cases) {
        t.SetEulerAngles(c.euler);
        ExpectNear(t.Forward(), c.forward, c.what);
        ExpectNear(t.Up(), c.up, c.what);
        ExpectNear(t.Right(), c.right, c.what);
    }
    // -20 + 360 = 340 and 370 - 360 = 10. X stays within 90 degrees of level, so the same angles
    // can be read back.
    t.SetEulerAngles({-20, 370, 0});
    ExpectNear(t.EulerAngles(), {340, 10, 0}, "angles read back in [0, 360)");
}

TEST_F(TransformTest, ParentingKeepsTheWorldPoseOrTheLocalOne) {
    Transform& parent = Make("p");
    parent.SetPosition({10, 0, 0});
    parent.SetEulerAngles({0, 90, 0});
    parent.SetLocalScale({2, 2, 2});
    Transform& a = Make("a");
    a.SetPosition({10, 0, 5});
    a.SetParent(&parent, true);
    ExpectNear(a.Position(), {10, 0, 5}, "world pose kept");
    // The parent's right axis is world -Z after its turn, so the offset of 5 along +Z is -5 along
    // it, halved by the scale of 2.
    ExpectNear(a.LocalPosition(), {-2.5f, 0, 0}, "local pose worked out");
    // The parent doubles it, so the local scale has to become 0.5.
    ExpectNear(a.LossyScale(), {1, 1, 1}, "world scale kept");
    Transform& b = Make("b");
    b.SetLocalPosition({0, 0, 1});
    b.SetParent(&parent, false);
    // (0, 0, 1) is doubled to (0, 0, 2), turned to (2, 0, 0) and moved by 10 to (12, 0, 0).
    ExpectNear(b.Position(), {12, 0, 0}, "local pose kept");
    EXPECT_EQ(parent.Find("b"), &b);
    // Leaving out the second argument keeps the world pose, as passing true does.
    b.SetParent(nullptr);
    ExpectNear(b.Position(), {12, 0, 0}, "unparenting keeps the world pose");
    // a is already a child of parent, and following parents round a loop would never end.
    parent.SetParent(&a);  // would make a loop: refused
    EXPECT_EQ(parent.Parent(), nullptr);
}

TEST_F(TransformTest, RotateInOwnOrWorldSpaceAndLookAt) {
    Transform& t = Make("t");
    t.SetEulerAngles({0, 90, 0});
    t.Rotate({30, 0, 0}, Space::Self);  // pitch about its own right axis (world -Z)
    // Forward starts as (1, 0, 0) and tips down by 30 degrees: cosine 0.866 along X, minus the
    // sine 0.5 along Y.
    ExpectNear(t.Forward(), {0.8660254f, -0.5f, 0}, "own space");
    // Set back to the same start, so that the two spaces are compared from one rotation.
    t.SetEulerAngles({0, 90, 0});
    t.Rotate({30, 0, 0}, Space::World);  // pitch about world +X: forward (1,0,0) stays
    ExpectNear(t.Forward(), {1, 0, 0}, "world space");
    t.SetPosition({0, 1, 0});
    // The target is at the height of the transform, so the view is level and up stays exactly
    // vertical.
    t.LookAt(Vector3{0, 1, -5});
    ExpectNear(t.Forward(), {0, 0, -1}, "look-at");
    ExpectNear(t.Up(), {0, 1, 0}, "look-at keeps up");
    t.Translate({0, 0, 2});  // along its own forward
    // Forward is world -Z here, so 2 along it takes z from 0 to -2.
    ExpectNear(t.Position(), {0, 1, -2}, "translate in own space");
}

}  // namespace
