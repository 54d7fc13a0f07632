// The interaction sensor's capsule along the view, the object it offers, and the button.
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "game/world/InteractionManager.h"
#include "game/world/InteractionSensor.h"
#include "tests/support/GameServices.h"

using namespace engine;

namespace {

// Something usable that starts ready; a test can make it unready or take it.
class TestUsable : public InteractableObject {
public:
    // Counts the calls to Interact, so a test can tell a press that reached this object from one
    // that was ignored.
    int used = 0;
    void Awake() override { SetReadyForInteract(true); }
    void Interact() override { ++used; }
    static void Reflect(TypeBuilder<TestUsable>& t) { t.Inherit<InteractableObject>(); }
};
GRUTH_COMPONENT(TestUsable);

// gtest builds a new fixture for each test, so every test gets its own engine and freshly loaded
// scene, and moves or hidden objects don't carry over.
class Interaction : public ::testing::Test {
protected:
    // The services go in before the scene loads. The pointers taken afterwards belong to the
    // loaded scene's components and are valid only while it stays loaded.
    void SetUp() override {
        testing_support::AddGameServices(env);
        ASSERT_NE(env.Load("Sensor"), nullptr);
        sensor = env.World().Find("Sensor")->GetComponent<InteractionSensor>();
        capsule = sensor->capsuleCollider.Get();
        manager = InteractionManager::Instance();
    }
    TestUsable& Usable(const char* name) { return *env.World().Find(name)->GetComponent<TestUsable>(); }
    // Reads the button object's own active flag, not whether its parents are active too.
    bool ButtonShown() { return manager->InteractionButton->Owner().ActiveSelf(); }
    void Hide(const char* name) { env.World().Find(name)->SetActive(false); }

    testing_support::TestEngine env{testing_support::FixturePath("game")};
    InteractionSensor* sensor = nullptr;
    CapsuleCollider* capsule = nullptr;
    InteractionManager* manager = nullptr;
};

// In both cases the centre lies at half the height, so the near end stays at the sensor while the
// far end moves.
TEST_F(Interaction, TheCapsuleReachesTwoMetresOrJustPastTheFirstObstacle) {
    Hide("Key");
    Hide("Coin");
    env.Frames(2);
    EXPECT_FLOAT_EQ(capsule->Height, 2.0f);
    EXPECT_EQ(capsule->Center, Vector3(0, 0, 1));
    testing_support::FindObject(env.World(), "Wall")->SetActive(true);  // its near face is 0.5 m ahead
    env.Frames(2);
    // The wall's face is at 0.5 m and the capsule goes 0.05 m past it, giving 0.55, with the
    // centre at 0.55 / 2 = 0.275.
    EXPECT_NEAR(capsule->Height, 0.55f, 1e-3);
    EXPECT_NEAR(capsule->Center.z, 0.275f, 1e-3);
}

TEST_F(Interaction, AnObjectBehindAWallIsNotOffered) {
    Hide("Coin");
    testing_support::FindObject(env.World(), "Wall")->SetActive(true);
    env.Frames(5);  // the key is 1 m ahead, behind the wall
    EXPECT_EQ(sensor->CurrentObject(), nullptr);
    EXPECT_FALSE(ButtonShown());
}

// Key and Coin both stay active here. The test doesn't assume which is reported first, only that
// the choice then holds.
TEST_F(Interaction, TheFirstReportedObjectKeepsTheButtonWhileItStaysInside) {
    env.Frames(3);
    InteractableObject* first = sensor->CurrentObject();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(ButtonShown());
    EXPECT_EQ(manager->CurrentObject(), first);
    // An object with no sprite of its own gets the default take picture on the button.
    EXPECT_EQ(manager->InteractionButtonImage->Sprite.path, first->Sprite.Empty() ? "ui/take.png" : first->Sprite.path);
    env.World().Find("Sensor")->GetTransform().Rotate({0, 5, 0});  // the other one now nearer the middle
    env.Frames(5);
    EXPECT_EQ(sensor->CurrentObject(), first);
    // The press goes through the manager, so this also shows that its current object is still the
    // sensor's first one.
    manager->Interact();
    EXPECT_EQ(static_cast<TestUsable*>(first)->used, 1);
}

TEST_F(Interaction, ATakenObjectLosesTheButtonOnTheNextFrameWithoutLeaving) {
    Hide("Coin");
    env.Frames(3);
    ASSERT_EQ(sensor->CurrentObject(), &Usable("Key"));
    Usable("Key").SetReadyForInteract(false);  // taken and hidden: no leave is reported
    // A single frame must be enough: losing readiness has to be noticed without any physics event.
    env.Frames(1);
    EXPECT_EQ(sensor->CurrentObject(), nullptr);
    EXPECT_FALSE(ButtonShown());
    manager->Interact();  // a press with nothing current is ignored
    EXPECT_EQ(Usable("Key").used, 0);
}

TEST_F(Interaction, APlainColliderLeavingChangesNothingAndALateReadyObjectIsOffered) {
    Hide("Coin");
    Usable("Key").SetReadyForInteract(false);
    GameObject* pebble = env.World().Find("Pebble");
    pebble->GetTransform().SetPosition({0, 1, 1.6f});
    env.Frames(3);
    EXPECT_EQ(sensor->CurrentObject(), nullptr) << "not ready, and the pebble is not usable";
    Usable("Key").SetReadyForInteract(true);
    env.Frames(2);
    EXPECT_EQ(sensor->CurrentObject(), &Usable("Key")) << "offered once ready while still inside";
    // The pebble leaves while the key is still current, so hiding the button on just any
    // collider's exit would fail the next check.
    pebble->GetTransform().SetPosition({0, 5, 5});
    env.Frames(3);
    EXPECT_TRUE(ButtonShown()) << "the pebble leaving does not hide the button";
    env.World().Find("Key")->GetTransform().SetPosition({0, 5, 6});
    env.Frames(3);
    EXPECT_FALSE(ButtonShown()) << "the key leaving does";
}

}  // namespace
