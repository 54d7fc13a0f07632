// Trigger-pair tracking on its own: no physics world, the test says which
// pairs overlap in each step and which colliders are still in the world.
#include <set>

#include "engine/physics/TriggerPairs.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;

namespace {

class TriggerPairsTest : public ::testing::Test {
protected:
    std::vector<std::string> log;
    testing_support::TestEngine eng{""};  // no PhysicsSystem: the colliders stay out of any world
    std::set<uint32_t> gone;              // serials no longer in the world
    TriggerPairs pairs{[this](const Collider&, uint32_t serial) { return !gone.contains(serial); }};
    std::vector<Collider*> colliders;     // serial n is colliders[n - 1]

    // Colliders with serials 1..names.size(), each object writing what it hears to `log`.
    void Make(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            GameObject* go = eng.World().CreateGameObject(name);
            colliders.push_back(go->AddComponent<BoxCollider>());
            go->AddComponent<TriggerLog>()->out = &log;
        }
    }
    // One step in which exactly these pairs of serials overlap.
    void Step(std::initializer_list<std::pair<uint32_t, uint32_t>> overlapping) {
        log.clear();
        pairs.BeginStep();
        for (auto [a, b] : overlapping) pairs.Overlapping(a, colliders[a - 1], b, colliders[b - 1]);
        pairs.EndStep();
    }
    using Lines = std::vector<std::string>;
};

TEST_F(TriggerPairsTest, APairEntersStaysAndExitsAndBothSidesHearEachNotice) {
    Make({"Zone", "Mover"});
    Step({});
    EXPECT_TRUE(log.empty());
    Step({{1, 2}});
    EXPECT_EQ(log, (Lines{"Zone enter Mover", "Mover enter Zone"}));
    Step({{2, 1}});  // the same pair, whichever side the world names first
    EXPECT_EQ(log, (Lines{"Zone stay Mover", "Mover stay Zone"}));
    EXPECT_EQ(pairs.ActiveCount(), 1u);
    Step({});
    EXPECT_EQ(log, (Lines{"Zone exit Mover", "Mover exit Zone"}));
    EXPECT_EQ(pairs.ActiveCount(), 0u);
}

TEST_F(TriggerPairsTest, ExitsComeFirstThenEntriesThenStaysEachInSerialOrder) {
    Make({"A", "B", "C", "D", "E", "F"});
    Step({{3, 4}, {1, 2}});
    Step({{6, 5}, {1, 2}, {4, 5}});
    EXPECT_EQ(log, (Lines{"C exit D", "D exit C", "D enter E", "E enter D", "E enter F", "F enter E",
                          "A stay B", "B stay A"}));
}

TEST_F(TriggerPairsTest, ASideThatLeavesTheWorldEndsItsPairsAtOnce) {
    Make({"Zone", "Player", "Crate"});
    Step({{1, 2}, {1, 3}});
    gone.insert(2);
    log.clear();
    pairs.EndPairsOf(2);
    EXPECT_EQ(log, (Lines{"Zone exit Player", "Player exit Zone"}));
    EXPECT_EQ(pairs.ActiveCount(), 1u);
    // A stale report of the pair that ended, under the serial that left: nothing.
    Step({{1, 2}, {1, 3}});
    EXPECT_EQ(log, (Lines{"Zone stay Crate", "Crate stay Zone"}));
}

TEST_F(TriggerPairsTest, ADestroyedSideEndsItsPairWithoutANotice) {
    Make({"Zone", "Mover"});
    Step({{1, 2}});
    Destroy(&colliders[1]->Owner());
    eng.Frames(1);  // freed at the end of the frame: the pair's handle reads null
    Step({});
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(pairs.ActiveCount(), 0u);
}

}  // namespace
