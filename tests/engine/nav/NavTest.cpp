/*
 * Checks navigation from baking a mesh to walking on it, using scenes from the "nav" fixture
 * folder. The NavSystem is added before a scene is loaded, because loading is what triggers the
 * bake. Agents then get a destination and move as frames run, while the tests watch position,
 * velocity and remaining path. Further tests cover scenes and geometry that can't be baked, a bake
 * on a worker thread, and an agent that shares its object with a physics body.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/TestSupport.h"

using namespace engine;

// The log capture is declared before the engine, so it is already listening while the engine
// starts and still there when it shuts down. The two pointers refer to things the engine holds.
class NavTest : public ::testing::Test {
protected:
    LogCapture logs;
    testing_support::TestEngine eng{testing_support::FixturePath("nav")};
    NavSystem* nav = nullptr;
    NavMeshAgent* agent = nullptr;

    void SetUp() override {
        nav = &eng.Get().AddSystem<NavSystem>();
        // A fatal failure in SetUp makes the framework skip the test body, so the tests can use
        // nav and agent without checking them.
        ASSERT_NE(eng.Load("House"), nullptr);
        ASSERT_TRUE(nav->HasMesh()) << "baked when the scene loaded";
        agent = eng.World().Find("gruth")->GetComponent<NavMeshAgent>();
    }
    Vector3 AgentPos() const { return agent->GetTransform().Position(); }
};

TEST_F(NavTest, AgentWalksAroundTheWallToItsDestination) {
    // The wall runs along z = 0 from x = -10 to 6; the way round is past x = 6.
    ASSERT_TRUE(agent->SetDestination({0, 0, 4}));
    EXPECT_TRUE(agent->HasPath());
    EXPECT_GT(agent->RemainingDistance(), 12.0f) << "the path goes round, not through";
    // Starts far below any position on the floor, so the first frame replaces it.
    float maxX = -100;
    // The limit of 400 frames turns a stuck agent into a failed check below instead of an endless
    // loop.
    for (int i = 0; i < 400 && agent->HasPath(); ++i) {
        eng.Frames(1);
        Vector3 p = AgentPos();
        maxX = std::max(maxX, p.x);
        // Forbids a band of 0.6 on either side of z = 0 while x is under 6: (5, 0, 0.5) fails,
        // (6.1, 0, 0.5) passes. It is checked in each frame, since the end position alone wouldn't
        // show a short cut.
        ASSERT_FALSE(std::fabs(p.z) < 0.2f + 0.4f && p.x < 6.0f) << "walked through the wall at frame " << i;
        ASSERT_TRUE(p.IsFinite());
    }
    EXPECT_FALSE(agent->HasPath());
    EXPECT_LT(Vector3::Distance(AgentPos(), {0, 0, 4}), 0.2f);
    EXPECT_GT(maxX, 6.0f);
    EXPECT_NEAR(AgentPos().y, 0, 0.06f) << "on the floor's surface";
    EXPECT_NEAR(agent->Velocity().Magnitude(), 0, 1e-3f);
}

TEST_F(NavTest, StoppedAgentHaltsAtOnceAndResumes) {
    ASSERT_TRUE(agent->SetDestination({8, 0, -4}));
    eng.Frames(30);
    // The agent must be moving well before it is stopped, or the halt would prove nothing.
    EXPECT_GT(agent->Velocity().Magnitude(), 2.5f);
    agent->SetIsStopped(true);
    Vector3 held = AgentPos();
    eng.Frames(20);
    // An exact comparison: the agent may not coast even a little after the stop.
    EXPECT_EQ(AgentPos(), held);
    EXPECT_EQ(agent->Velocity(), Vector3::Zero());
    // No new destination is set here, so the path must have survived the stop.
    agent->SetIsStopped(false);
    eng.Frames(200);
    EXPECT_LT(Vector3::Distance(AgentPos(), {8, 0, -4}), 0.2f);

    // Game time drives it: with time stopped it stays put.
    ASSERT_TRUE(agent->SetDestination({-8, 0, -4}));
    Time::SetTimeScale(0);
    held = AgentPos();
    eng.Frames(20);
    EXPECT_EQ(AgentPos(), held);
    // The time scale is set through a static call, so it is put back before the test ends; later
    // walks would otherwise stand still.
    Time::SetTimeScale(1);
}

TEST_F(NavTest, StoppingDistanceAndSpeedShapeTheWalk) {
    agent->StoppingDistance = 2;
    ASSERT_TRUE(agent->SetDestination({8, 0, -4}));
    eng.Frames(300);
    // The agent should halt two units short of the target, so the distance left is compared with 2
    // and not with 0.
    EXPECT_NEAR(Vector3::Distance(AgentPos(), {8, 0, -4}), 2.0f, 0.15f);
    // Clears the first setting so that the second walk tests speed alone.
    agent->StoppingDistance = 0;
    agent->SetSpeed(1);
    ASSERT_TRUE(agent->SetDestination({-8, 0, -4}));
    eng.Frames(50);
    EXPECT_LE(agent->Velocity().Magnitude(), 1.0f + 1e-4f);
}

TEST_F(NavTest, SamplePositionInsideAndOutsideItsRadius) {
    struct Case {
        Vector3 source;
        float radius;
        int mask;
        bool found;
    };
    // The mask has one bit per area: 1 << 3 selects the mud alone and ~(1 << 3) everything but the
    // mud. The last two rows pass NaN and an infinite radius, which must be refused like any miss.
    const Case cases[] = {
        {{3, 1, 3}, 2, NavMesh::AllAreas, true},           // a metre above the floor
        {{3, 1, 3}, 0.5f, NavMesh::AllAreas, false},       // the floor is farther than the radius
        {{3, 50, 3}, 3, NavMesh::AllAreas, false},         // far above everything
        {{-2, 0, 0}, 0.3f, NavMesh::AllAreas, false},      // inside the wall
        {{0, 0, -7}, 0.5f, NavMesh::AllAreas, true},       // on the mud strip
        {{0, 0, -7}, 0.5f, ~(1 << 3), false},              // mud left out by the mask
        {{0, 0, -7}, 0.5f, 1 << 3, true},
        {{NAN, 0, 0}, 3, NavMesh::AllAreas, false},
        {{3, 0, 3}, INFINITY, NavMesh::AllAreas, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.source.x << "," << c.source.y << "," << c.source.z << " r " << c.radius);
        NavMeshHit hit;
        EXPECT_EQ(NavMesh::SamplePosition(c.source, hit, c.radius, c.mask), c.found);
        // Checked for misses too: a failed query must still leave a finite position, and its hit
        // flag must agree with the return value.
        EXPECT_TRUE(hit.position.IsFinite());
        EXPECT_EQ(hit.hit, c.found);
        if (c.found) {
            EXPECT_LE(hit.distance, c.radius);
            EXPECT_NEAR(hit.position.x, c.source.x, 0.3f);
            EXPECT_NEAR(hit.position.y, 0, 0.06f) << "the floor's own height";
        }
    }
    NavMeshHit mud;
    ASSERT_TRUE(NavMesh::SamplePosition({0, 0, -7}, mud, 0.5f, NavMesh::AllAreas));
    // A hit reports its area as a mask bit, so the mud gives 8 and not the index 3.
    EXPECT_EQ(mud.mask, 1 << 3);
}

TEST_F(NavTest, AgentKeepsOffExcludedAreasAndFollowsCodeMoves) {
    agent->SetAreaMask(~(1 << 3));
    agent->Warp({0, 0, -4});
    // The request is accepted although the target can't be reached; the agent walks as far as its
    // allowed areas let it.
    ASSERT_TRUE(agent->SetDestination({0, 0, -9.5f}));  // beyond the mud: unreachable
    eng.Frames(200);
    EXPECT_GT(AgentPos().z, -6.05f) << "stepped on the mud";  // its centre stops at the edge

    // A teleport by code (a restart) re-places it; it then walks from there.
    agent->GetTransform().SetPosition({8, 0, 4});
    // No frame runs between the move and this call, so the path has to start from the new position
    // and not from where the agent last walked.
    ASSERT_TRUE(agent->SetDestination({8, 0, 8}));
    eng.Frames(150);
    EXPECT_LT(Vector3::Distance(AgentPos(), {8, 0, 8}), 0.2f);
}

TEST(NavBake, NothingMarkedMeansNoMeshAndAClearError) {
    LogCapture logs;
    testing_support::TestEngine eng{testing_support::FixturePath("nav")};
    auto* nav = &eng.Get().AddSystem<NavSystem>();
    // The scene itself loads normally; only the bake comes to nothing.
    ASSERT_NE(eng.Load("Empty"), nullptr);
    EXPECT_FALSE(nav->HasMesh());
    EXPECT_TRUE(logs.Contains("Navigation mesh not baked: no geometry is marked for navigation"));
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 5, NavMesh::AllAreas));
    // With no mesh at all, the query still fills the hit with a plain zero position.
    EXPECT_EQ(hit.position, Vector3::Zero());
    GameObject* go = eng.World().CreateGameObject("Walker");
    // An agent may be created without a mesh, but it refuses a destination instead of keeping it
    // for later.
    EXPECT_FALSE(go->AddComponent<NavMeshAgent>()->SetDestination({1, 0, 1}));
}

// With the loading spread over frames the bake runs on a worker thread: the mesh it hands
// back is the one the scene's own frame bakes, and a scene loaded after it wakes only once
// that mesh is in.
TEST(NavBake, ASpreadLoadBakesOnAWorkerAndTheNextSceneWakesOnItsMesh) {
    int wholePolygons = 0;
    {
        // The reference bake has its own scope, so this engine is gone before the second one
        // starts and NavSystem::Current() can't mean the wrong system.
        testing_support::TestEngine whole{testing_support::FixturePath("nav")};
        whole.Get().AddSystem<NavSystem>();
        ASSERT_NE(whole.Load("House"), nullptr);
        wholePolygons = NavSystem::Current()->PolygonCount();
    }
    ASSERT_GT(wholePolygons, 0);
    testing_support::TestEngine eng{testing_support::FixturePath("nav")};
    auto* nav = &eng.Get().AddSystem<NavSystem>();
    // Turns on loading spread over frames, which the reference load above did without.
    eng.Get().SetLoadBudget(8);
    auto house = eng.Get().Scenes().LoadSceneAsync("House");
    auto next = eng.Get().Scenes().LoadSceneAsync("Empty", LoadSceneMode::Additive);
    // Frames run in microseconds headless; the bake takes what it takes.
    for (int i = 0; i < 1000000 && !next->IsDone(); ++i) {
        eng.Frames(1);
        if (house->IsDone() && !next->IsDone()) {
            // While the first scene is in and the second is still pending, nothing of the second
            // may show up in the world.
            EXPECT_EQ(eng.World().FindScene("Empty"), nullptr);
        }
        if (next->IsDone()) {
            // Checked in the very frame the second load finishes; a later look could miss a mesh
            // that arrived too late.
            EXPECT_TRUE(nav->HasMesh()) << "the scene after it woke before the mesh was in";
        }
    }
    ASSERT_TRUE(next->IsDone());
    // A load can report done while navigation is still setting up its scene, so the polygons are
    // counted only after that ends. The count must equal the first scene's alone, as the added
    // scene contributes none.
    for (int i = 0; i < 1000000 && nav->SettingUpScene(); ++i) eng.Frames(1);
    ASSERT_FALSE(nav->SettingUpScene());
    EXPECT_EQ(nav->PolygonCount(), wholePolygons);
}

TEST(NavBake, FarOutGeometryIsRefusedInsteadOfOverflowingTheGrid) {
    // A floor near zero and one triangle far away: the grid would need more cells than an int holds.
    for (float far : {1e38f, -3e9f, 5e5f}) {
        NavGeometry geo;
        geo.AddTriangle({0, 0, 0}, {10, 0, 0}, {0, 0, 10}, 0);
        // At 1e38 and -3e9 a float can't represent the extra 1, so the triangle collapses to a
        // line. The refusal therefore has to come from the extent of the geometry, not from its
        // area.
        geo.AddTriangle({0, 0, far}, {1, 0, far}, {0, 0, far + 1}, 0);
        std::string error;
        EXPECT_EQ(BakeNavMesh(geo, NavBakeConfig{}, error), nullptr) << far;
        EXPECT_EQ(error, "the geometry is too large for one navigation tile at this cell size") << far;
    }
}

// Gruth's set-up: an agent whose object also carries a dynamic body.
TEST(NavWithPhysics, AgentWithADynamicBodyWalksTheFloorWithoutSinking) {
    testing_support::TestEngine eng{testing_support::FixturePath("nav")};
    eng.Get().AddSystem<PhysicsSystem>();
    auto* nav = &eng.Get().AddSystem<NavSystem>();
    ASSERT_NE(eng.Load("House"), nullptr);
    ASSERT_TRUE(nav->HasMesh());
    GameObject* gruth = eng.World().Find("gruth");
    auto* capsule = gruth->AddComponent<CapsuleCollider>();
    capsule->Radius = 0.4f;
    capsule->Center = {0, 1, 0};
    gruth->AddComponent<Rigidbody>()->FreezeRotation = true;
    auto* agent = gruth->GetComponent<NavMeshAgent>();
    ASSERT_TRUE(agent->SetDestination({0, 0, 4}));
    // Starts above the floor and is lowered in every frame, so a brief dip on the way is caught as
    // well as the final height.
    float lowest = 10;
    for (int i = 0; i < 400 && agent->HasPath(); ++i) {
        eng.Frames(1);
        lowest = std::min(lowest, gruth->GetTransform().Position().y);
    }
    EXPECT_LT(Vector3::Distance(gruth->GetTransform().Position(), {0, 0, 4}), 0.25f);
    EXPECT_GT(lowest, -0.05f);
    // Keeps running after arrival, because a body that sinks might do so only once the agent no
    // longer steers it.
    eng.Frames(50);
    EXPECT_NEAR(gruth->GetTransform().Position().y, 0, 0.06f) << "rests on the floor";
    // Rebuilds a rotation from the forward direction alone, which leaves out roll. An angle under
    // one degree means the body hasn't tipped sideways.
    EXPECT_LT(Quaternion::Angle(gruth->GetTransform().Rotation(), Quaternion::LookRotation(gruth->GetTransform().Forward())), 1.0f);
}
