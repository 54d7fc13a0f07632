/*
 * Checks what rays report and how bodies move, with expected numbers worked out from the geometry
 * each test sets up. Objects are built with the fixture helpers, at least one frame runs so that
 * the physics step takes in their poses, and then the static Physics::Raycast queries the result.
 * Rays double as probes for collider poses: a test changes a transform, steps once and reads the
 * hit distance to learn where the collider ended up. Timing rests on a 0.02 s frame, so 5 frames
 * make 0.1 s.
 */
#include <cmath>

#include "engine/physics/MeshCollider.h"
#include "engine/physics/Primitive.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;

// Four boxes lie along one ray, and the filters decide which is hit first. A box's front face is
// its centre minus half its depth: Near 3 - 0.5 = 2.5, Far 6 - 0.5 = 5.5, Zone 1.5 - 0.5 = 1.0,
// Ignored 1 - 0.1 = 0.9. Ignored is nearest, yet shows up only when the mask takes in its layer.
TEST_F(PhysicsTest, RaycastHonoursLayerMaskDistanceAndTriggers) {
    GameObject* near = Box("Near", {0, 0, 3}, {1, 1, 1});
    near->SetLayer(8);
    Box("Far", {0, 0, 6}, {1, 1, 1});
    Box("Zone", {0, 0, 1.5f}, {1, 1, 1}, true);
    GameObject* ignored = Box("Ignored", {0, 0, 1}, {0.2f, 2, 0.2f});
    ignored->SetLayer(Physics::IgnoreRaycastLayer);
    eng.Frames(1);

    struct Case {
        const char* name;
        float maxDistance;
        int mask;
        bool triggers;
        const char* expect;  // nullptr: no hit
        float distance;
    };
    const Case cases[] = {
        {"default mask", Physics::Infinity, Physics::DefaultRaycastLayers, false, "Near", 2.5f},
        {"only layer 0", 100, 1 << 0, false, "Far", 5.5f},
        {"only layer 8", 100, 1 << 8, false, "Near", 2.5f},
        {"too short", 2.4f, Physics::DefaultRaycastLayers, false, nullptr, 0},
        {"just long enough", 2.51f, Physics::DefaultRaycastLayers, false, "Near", 2.5f},
        {"no layers", 100, 0, false, nullptr, 0},
        {"all layers", 100, Physics::AllLayers, false, "Ignored", 0.9f},
        {"triggers asked for", 100, Physics::DefaultRaycastLayers, true, "Zone", 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        // The direction has length 2 on purpose: distances must still come out in world units, 2.5
        // for Near and not 1.25, so the ray has to normalise it.
        bool got = Physics::Raycast({0, 0, 0}, {0, 0, 2}, hit, c.maxDistance, c.mask, c.triggers);
        ASSERT_EQ(got, c.expect != nullptr);
        if (!got) continue;
        EXPECT_EQ(hit.gameObject->Name(), c.expect);
        EXPECT_EQ(hit.collider, hit.gameObject->GetComponent<Collider>());
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
        EXPECT_NEAR(hit.normal.z, -1, 1e-3f);
    }
    RaycastHit hit;
    // A NaN origin, a zero direction and a negative length each count as a miss, although boxes
    // lie ahead on +Z.
    EXPECT_FALSE(Physics::Raycast({NAN, 0, 0}, {0, 0, 1}, hit));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, hit));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, -1));
}

TEST_F(PhysicsTest, RayStartingInsideAColliderSeesWhatIsBeyondIt) {
    Make("Player", {0, 0, 0})->AddComponent<CapsuleCollider>();
    Box("Wall", {0, 0, 4}, {4, 4, 1});
    eng.Frames(1);
    RaycastHit hit;
    // The ray starts within the player's capsule and has to pass out of it without a hit, so the
    // first thing seen is the wall, whose front face is at z = 3.5.
    ASSERT_TRUE(Physics::Raycast({0, 0.5f, 0}, Vector3::Forward(), hit, 10));
    EXPECT_EQ(hit.gameObject->Name(), "Wall");
}

TEST_F(PhysicsTest, RaycastHitsMeshCollidersFromEitherSide) {
    GameObject* plane = CreatePrimitive(PrimitiveType::Plane);
    EXPECT_EQ(plane->Name(), "Plane");
    eng.Frames(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({1, 5, 1}, Vector3::Down(), hit));
    EXPECT_NEAR(hit.distance, 5, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1, 1e-3f);
    // From below, the same surface reports a normal pointing down: the normal faces the side the
    // ray came from, not a fixed side of the mesh.
    ASSERT_TRUE(Physics::Raycast({1, -5, 1}, Vector3::Up(), hit));
    EXPECT_NEAR(hit.normal.y, -1, 1e-3f);
    // x = 6 lies past the edge of the plane, so the mesh is hit only where it has triangles.
    EXPECT_FALSE(Physics::Raycast({6, 5, 1}, Vector3::Down(), hit));
}

TEST_F(PhysicsTest, DynamicBodyFallsAndRestsKinematicOneStays) {
    Floor();
    GameObject* crate = Box("Crate", {0, 3, 0}, {1, 1, 1});
    auto* rb = crate->AddComponent<Rigidbody>();
    GameObject* held = Box("Held", {3, 3, 0}, {1, 1, 1});
    held->AddComponent<Rigidbody>()->IsKinematic = true;
    // 10 frames are 0.2 s, enough to show falling but too short to land. The 150 frames after that
    // give the crate time to settle with its centre half its height above the floor top, at y =
    // 0.5.
    eng.Frames(10);
    EXPECT_LT(crate->GetTransform().Position().y, 3.0f);
    EXPECT_LT(rb->Velocity().y, -1.0f);
    eng.Frames(150);
    EXPECT_NEAR(crate->GetTransform().Position().y, 0.5f, 0.05f) << "rests on the floor";
    EXPECT_EQ(held->GetTransform().Position().y, 3.0f);

    // Turning kinematic holds it where it is; turning back lets it fall again.
    crate->GetTransform().SetPosition({0, 4, 0});
    // The new position was written while the body was still dynamic, so the switch has to hold it
    // at 4 and not at the spot on the floor where the simulation last had it.
    rb->SetIsKinematic(true);
    eng.Frames(10);
    EXPECT_NEAR(crate->GetTransform().Position().y, 4.0f, 1e-4f);
    rb->SetIsKinematic(false);
    eng.Frames(10);
    EXPECT_LT(crate->GetTransform().Position().y, 3.9f);
}

TEST_F(PhysicsTest, ImpulseOnANewPrimitiveThrowsIt) {
    GameObject* cube = CreatePrimitive(PrimitiveType::Cube);
    ASSERT_NE(cube->GetComponent<BoxCollider>(), nullptr);
    cube->GetTransform().SetLocalScale({0.2f, 0.2f, 0.2f});
    auto* rb = cube->AddComponent<Rigidbody>();
    rb->UseGravity = false;
    rb->AddForce({0, 0, 30}, ForceMode::Impulse);
    // No frame has run yet: the impulse must show in the velocity at once, even on a body just
    // added. 30 from an impulse of 30 means a mass of 1.
    EXPECT_NEAR(rb->Velocity().z, 30, 1e-3f);
    eng.Frames(5);
    EXPECT_NEAR(cube->GetTransform().Position().z, 30 * 0.1f, 0.05f);

    // Its collider is scaled with it.
    RaycastHit hit;
    Vector3 p = cube->GetTransform().Position();
    ASSERT_TRUE(Physics::Raycast(p + Vector3{0, 5, 0}, Vector3::Down(), hit));
    // The ray starts 5 above the centre, and the scaled cube's half height is 0.1, hence 4.9. A
    // collider left at full size would give 4.5.
    EXPECT_NEAR(hit.distance, 4.9f, 0.01f);
    GameObject* sphere = CreatePrimitive(PrimitiveType::Sphere);
    EXPECT_NE(sphere->GetComponent<SphereCollider>(), nullptr);
    EXPECT_NE(CreatePrimitive(PrimitiveType::Capsule)->GetComponent<CapsuleCollider>(), nullptr);
}

TEST_F(PhysicsTest, MovedStaticColliderIsFoundWhereItIsNow) {
    GameObject* door = Box("Door", {0, 0, 3}, {2, 2, 0.2f});
    eng.Frames(1);
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::Forward(), 10));
    // The door is 2 wide, so at x = 5 it covers 4 to 6 and leaves the ray along x = 0 clear. It
    // has no Rigidbody, so the transform change alone must move its collider.
    door->GetTransform().SetPosition({5, 0, 3});
    eng.Frames(1);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::Forward(), 10));
}

// The step reads a collider's pose only when its transform or one above it changed: a change
// anywhere up the hierarchy, made from game code between steps, reaches the body at the next step.
TEST_F(PhysicsTest, AParentMovedFromCodeCarriesItsCollidersAtTheNextStep) {
    struct Case {
        const char* what;
        void (*change)(Transform& root, Transform& holder, Transform& wall, Transform& elsewhere);
        float distance;  // along +Z from the ray's start; 0: no hit
    };
    // The wall's near face starts at 3 - 0.1 = 2.9. Moving the root by 1 gives 3.9, and a local
    // offset of 2 on the holder gives 4.9. Scaling z by 2 doubles both offset and thickness: 6 -
    // 0.2 = 5.8. The half turn puts the wall behind the ray, and the new parent is 100 units away.
    const Case cases[] = {
        {"as it was", [](Transform&, Transform&, Transform&, Transform&) {}, 2.9f},
        {"the grandparent moved", [](Transform& r, Transform&, Transform&, Transform&) { r.SetPosition(r.Position() + Vector3{0, 0, 1}); }, 3.9f},
        {"the parent moved locally", [](Transform&, Transform& h, Transform&, Transform&) { h.SetLocalPosition({0, 0, 2}); }, 4.9f},
        {"the parent scaled", [](Transform&, Transform& h, Transform&, Transform&) { h.SetLocalScale({1, 1, 2}); }, 5.8f},
        {"the parent turned away", [](Transform&, Transform& h, Transform&, Transform&) { h.Rotate({0, 180, 0}); }, 0},
        {"the collider given another parent", [](Transform&, Transform&, Transform& w, Transform& e) { w.SetParent(&e, false); }, 0},
    };
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Objects of earlier cases stay in the world, so lanes 10 apart keep a ray from meeting
        // their walls, which are only 2 wide.
        x += 10;  // each case in its own lane
        GameObject* root = Make("Root", {x, 0, 0});
        GameObject* holder = Make("Holder", {x, 0, 0});
        holder->GetTransform().SetParent(&root->GetTransform());
        GameObject* wall = Box("Wall", {x, 0, 3}, {2, 2, 0.2f});
        wall->GetTransform().SetParent(&holder->GetTransform());
        GameObject* elsewhere = Make("Elsewhere", {x + 100, 0, 0});
        // This frame lets the physics take in the starting pose, so the next step has a real
        // change to notice; without it the case would only test creation.
        eng.Frames(1);
        c.change(root->GetTransform(), holder->GetTransform(), wall->GetTransform(), elsewhere->GetTransform());
        eng.Frames(1);
        RaycastHit hit;
        bool found = Physics::Raycast({x, 0, 0}, Vector3::Forward(), hit, 20);
        EXPECT_EQ(found, c.distance > 0);
        if (found && c.distance > 0) {
            EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        }
    }
}

TEST_F(PhysicsTest, RaycastFindsTheSurfaceOfEveryPrimitive) {
    GameObject* ball = Make("Ball", {0, 0, 5});
    ball->AddComponent<SphereCollider>()->Radius = 0.5f;
    GameObject* pill = Make("Pill", {5, 0, 0});  // lying along x: its round end faces us
    auto* cap = pill->AddComponent<CapsuleCollider>();
    cap->Direction = 0;
    cap->Height = 3;
    cap->Radius = 0.5f;
    GameObject* tilted = Box("Tilted", {0, 0, -5}, {2, 2, 2});
    tilted->GetTransform().SetRotation(Quaternion::Euler(0, 45, 0));
    GameObject* upright = Make("Upright", {0, 5, 0});
    upright->AddComponent<CapsuleCollider>()->Height = 3;  // along y, radius 0.5
    eng.Frames(1);
    struct Case {
        Vector3 from, dir;
        const char* name;
        float distance;
        Vector3 normal;
    };
    const float diag = std::sqrt(2.0f);
    // Off-centre hits on a radius of 0.5 at offset 0.3 meet the surface sqrt(0.25 - 0.09) = 0.4
    // before the centre: 5 - 0.4 = 4.6 for Ball, with normal (0.3, -0.4) / 0.5 = (0.6, -0.8).
    // Capsule height includes both round ends, so Pill runs from x = 3.5 to 6.5 with its straight
    // part from 4 to 6. Upright's lower cap is centred at y = 4, giving 4 - 0.4 = 3.6.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}, "Ball", 4.5f, {0, 0, -1}},
        {{0.3f, 0, 0}, {0, 0, 1}, "Ball", 4.6f, {0.6f, 0, -0.8f}},
        {{0, 0, 0}, {1, 0, 0}, "Pill", 3.5f, {-1, 0, 0}},  // 3 long end to end
        {{5.8f, 3, 0}, {0, -1, 0}, "Pill", 2.5f, {0, 1, 0}},  // straight part from above
        {{0, 0, 0}, {0, 0, -1}, "Tilted", 5 - diag, {0, 0, 1}},  // the box's edge faces us
        {{0, 0, 0}, {0, 1, 0}, "Upright", 3.5f, {0, -1, 0}},
        {{0.3f, 0, 0}, {0, 1, 0}, "Upright", 3.6f, {0.6f, -0.8f, 0}},  // off-centre into the lower cap
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(c.from, c.dir, hit, 20));
        EXPECT_EQ(hit.gameObject->Name(), c.name);
        EXPECT_NEAR(hit.distance, c.distance, 2e-3f);
        if (std::string(c.name) != "Tilted") {  // edge-on: either face will do
            EXPECT_NEAR(hit.normal.x, c.normal.x, 1e-3f);
            EXPECT_NEAR(hit.normal.y, c.normal.y, 1e-3f);
            EXPECT_NEAR(hit.normal.z, c.normal.z, 1e-3f);
        }
    }
}
