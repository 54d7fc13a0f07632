/*
 * Runs trigger notices through the real physics step and checks who hears what, how often and
 * when. Tests overlap a trigger with a moving body, step the engine and count the lines that
 * TriggerLog wrote. Enter, stay and exit changes found by overlap arrive during a frame, while
 * hiding an object or disabling a collider reports the exit inside that very call. The counts
 * therefore depend on exactly how many frames run between two checks.
 */
#include "engine/core/Log.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;

namespace {
GameObject* Kinematic(GameObject* go) {
    go->AddComponent<Rigidbody>()->IsKinematic = true;
    return go;
}
}  // namespace

TEST_F(PhysicsTest, TriggerReportsEnterOnceStayEveryStepAndExitToBothSides) {
    GameObject* zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    GameObject* mover = Kinematic(Box("Mover", {5, 0, 0}, {0.5f, 0.5f, 0.5f}));
    Listen(zone);
    Listen(mover);
    eng.Frames(2);
    EXPECT_TRUE(log.empty());

    mover->GetTransform().SetPosition({0.5f, 0, 0});
    // One notice per step: the first of the three frames reports the entry and the other two a
    // stay each, which gives 1 enter and 2 stays.
    eng.Frames(3);
    EXPECT_EQ(Count("Zone enter Mover"), 1);
    EXPECT_EQ(Count("Mover enter Zone"), 1);
    EXPECT_EQ(Count("Zone stay Mover"), 2);
    EXPECT_EQ(Count("Mover stay Zone"), 2);

    mover->GetTransform().SetPosition({5, 0, 0});
    // The first frame reports the exit and the second must add nothing, so the stay count remains
    // at 2 from before.
    eng.Frames(2);
    EXPECT_EQ(Count("Zone exit Mover"), 1);
    EXPECT_EQ(Count("Mover exit Zone"), 1);
    EXPECT_EQ(Count("Zone stay Mover"), 2);
    EXPECT_EQ(physics->ActiveTriggerPairs(), 0u);
}

// All three boxes overlap, but none has a Rigidbody or a CharacterController, so neither the
// trigger against a solid box nor the trigger against another trigger reports.
TEST_F(PhysicsTest, PairsWithoutAMovingBodyNeverReport) {
    GameObject* zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    Box("Crate", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
    Box("OtherZone", {0.5f, 0, 0}, {1, 1, 1}, true);
    Listen(zone);
    eng.Frames(3);
    EXPECT_TRUE(log.empty());
}

// The walker has no Rigidbody, so the controller alone must count as a moving body. The ball has
// gravity off to keep it inside the zone, and a single frame is enough for both entries.
TEST_F(PhysicsTest, ControllerAndDynamicBodiesSetOffTriggers) {
    GameObject* zone = Box("Zone", {0, 0.5f, 0}, {2, 2, 2}, true);
    Listen(zone);
    CharacterController* cc = Walker({0, 0.05f, 0});
    GameObject* ball = Make("Ball", {0.5f, 0.5f, 0.5f});
    ball->AddComponent<SphereCollider>()->Radius = 0.2f;
    ball->AddComponent<Rigidbody>()->UseGravity = false;
    eng.Frames(1);
    EXPECT_EQ(Count("Zone enter Player"), 1);
    EXPECT_EQ(Count("Zone enter Ball"), 1);
    (void)cc;
}

TEST_F(PhysicsTest, ExitComesAtOnceWhenEitherSideIsHiddenDisabledOrDestroyed) {
    enum class Way { HideOther, HideTrigger, DisableCollider, DestroyOther };
    for (Way way : {Way::HideOther, Way::HideTrigger, Way::DisableCollider, Way::DestroyOther}) {
        SCOPED_TRACE(static_cast<int>(way));
        log.clear();
        GameObject* zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
        GameObject* item = Kinematic(Box("Item", {0, 0, 0}, {0.5f, 0.5f, 0.5f}));
        Listen(zone);
        Listen(item);
        eng.Frames(2);
        ASSERT_EQ(Count("Zone enter Item"), 1);
        switch (way) {
            case Way::HideOther:
                // The counts are read with no frame in between, which proves that the exit is sent
                // from within SetActive and does not wait for the next step.
                item->SetActive(false);
                EXPECT_EQ(Count("Zone exit Item"), 1);
                EXPECT_EQ(Count("Item exit Zone"), 0) << "an inactive object hears nothing";
                break;
            case Way::HideTrigger:
                zone->SetActive(false);
                EXPECT_EQ(Count("Item exit Zone"), 1);
                break;
            case Way::DisableCollider:
                item->GetComponent<BoxCollider>()->SetEnabled(false);
                EXPECT_EQ(Count("Zone exit Item"), 1);
                EXPECT_EQ(Count("Item exit Zone"), 1) << "its object is still active";
                break;
            case Way::DestroyOther:
                Destroy(item);
                eng.Frames(1);  // freed at the end of this frame
                EXPECT_EQ(Count("Zone exit Item"), 1);
                break;
        }
        // Taken after the exit has been logged, so a late stay or a second exit in the next three
        // frames would show up as growth.
        size_t before = log.size();
        eng.Frames(3);
        EXPECT_EQ(log.size(), before) << "nothing after the exit";
        EXPECT_EQ(physics->ActiveTriggerPairs(), 0u);
        if (way == Way::HideOther) {
            item->SetActive(true);
            eng.Frames(1);
            // The log is cleared only at the start of a pass, so this 2 is the first entry plus
            // the new one.
            EXPECT_EQ(Count("Zone enter Item"), 2) << "shown again inside: a new entry";
        }
        // The next pass builds a Zone and an Item at the same place under the same names, so both
        // must be gone first or their notices would mix with the new ones.
        Destroy(zone);
        if (way != Way::DestroyOther) Destroy(item);  // that one is gone already
        eng.Frames(1);
    }
}

TEST_F(PhysicsTest, ShortenedSensorCapsuleStopsReportingWhatIsBehindTheWall) {
    Box("Wall", {0, 0, 0.75f}, {4, 4, 0.5f});  // front face at z = 0.5
    Box("Item", {0, 0, 1.5f}, {0.4f, 0.4f, 0.4f});
    GameObject* sensor = Kinematic(Make("Sensor", {0, 0, 0}));
    auto* capsule = sensor->AddComponent<CapsuleCollider>();
    capsule->IsTrigger = true;
    capsule->Radius = 0.15f;
    capsule->Direction = 2;
    capsule->Height = 2.0f;
    capsule->Center = {0, 0, 1};
    Listen(sensor);
    // The capsule, 2 long and centred at z = 1, spans z = 0 to 2, so it reaches the item at 1.3 to
    // 1.7 right through the wall.
    eng.Frames(2);
    EXPECT_GE(Count("Sensor stay Item"), 1);

    // What the interaction sensor does every frame: stretch to the first obstacle.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::Forward(), hit, 2.0f));
    EXPECT_EQ(hit.gameObject->Name(), "Wall");
    float height = hit.distance + 0.05f;
    EXPECT_NEAR(height, 0.55f, 1e-4f);
    // Height and centre have to change together to keep the near end at z = 0: with 0.55 and a
    // centre of 0.275 the capsule spans 0 to 0.55, short of the item's near face at 1.3.
    capsule->SetHeight(height);
    capsule->SetCenter({0, 0, height / 2});
    // Cleared after the resize, so the exit counted below must come from a step and not from the
    // setters. The wall was already overlapped, hence three stays and no new entry.
    log.clear();
    eng.Frames(3);
    EXPECT_EQ(Count("Sensor exit Item"), 1);
    EXPECT_EQ(Count("Sensor stay Item"), 0);
    EXPECT_EQ(Count("Sensor stay Wall"), 3) << "it still reaches 0.05 into the wall";
}

TEST_F(PhysicsTest, IgnoredLayerPairsDoNotReport) {
    Physics::IgnoreLayerCollision(9, 10);
    GameObject* zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    zone->SetLayer(10);
    GameObject* other = Kinematic(Box("Other", {0, 0, 0}, {0.5f, 0.5f, 0.5f}));
    other->SetLayer(9);
    Listen(zone);
    eng.Frames(2);
    EXPECT_TRUE(log.empty());
    other->SetLayer(0);  // a layer change takes effect in the next step
    eng.Frames(1);
    EXPECT_EQ(Count("Zone enter Other"), 1);
}

TEST_F(PhysicsTest, SceneFileColliderWallAndZoneWorkTogether) {
    ASSERT_NE(eng.Load("Room"), nullptr);
    GameObject* player = eng.World().Find("Player");
    GameObject* zone = eng.World().Find("Text zone");
    ASSERT_TRUE(player && zone);
    auto* cc = player->GetComponent<CharacterController>();
    ASSERT_NE(cc, nullptr);
    EXPECT_FLOAT_EQ(cc->Radius, 0.4f);
    EXPECT_EQ(physics->BodyCount(), 4u);
    Listen(zone);
    // 60 moves of 0.1 ask for 6 units along z in all. The controller must stop with its centre one
    // radius, 0.4, short of the wall at z = 4, after it has crossed the zone.
    for (int i = 0; i < 60; ++i) {
        cc->Move({0, -1, 0.1f});
        eng.Frames(1);
    }
    EXPECT_EQ(Count("Text zone enter Player"), 1);
    EXPECT_EQ(Count("Text zone exit Player"), 1) << "walked through the zone";
    EXPECT_NEAR(player->GetTransform().Position().z, 4 - 0.4f, 0.02f) << "stopped by the mesh wall";
}
