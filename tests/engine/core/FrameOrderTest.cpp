// The frame runs its steps in a fixed order; each test below holds one rule of it.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "tests/engine/core/Recorder.h"
#include "tests/support/TestSupport.h"

using namespace engine;
using testing_support::FixturePath;
using testing_support::Journal;
using testing_support::Recorder;
using testing_support::TestEngine;
using Lines = std::vector<std::string>;

namespace {

// Notes its own steps inside one frame: Update, a delayed call, routines, LateUpdate.
class Sequencer : public Component {
public:
    void Start() override {
        Invoke(&Sequencer::Delayed, 0.01f);  // due in the next frame
        StartRoutine(NextFrameRoutine());
        StartRoutine(EndOfFrameRoutine());
    }
    void Update() override { Journal().push_back("Update"); }
    void LateUpdate() override { Journal().push_back("LateUpdate"); }
    void OnDestroy() override { Journal().push_back("OnDestroy"); }
    void Delayed() { Journal().push_back("Invoke"); }
    Routine NextFrameRoutine() {
        co_await NextFrame();
        Journal().push_back("Routine");
    }
    Routine EndOfFrameRoutine() {
        // The first wait moves the routine out of the frame that started it, and the second to the
        // end of the following one, so its line lands after that frame's LateUpdate.
        co_await NextFrame();
        co_await WaitForEndOfFrame();
        Journal().push_back("EndOfFrame");
        // Destroying from the last step still takes effect in the same frame, which the expected
        // OnDestroy at the end of the order relies on.
        Destroy(&Owner());
    }
};
GRUTH_COMPONENT(Sequencer);

// Hears the load notice of the scene it is loaded with (it registers in Awake).
class LoadListener : public Component {
public:
    void Awake() override {
        SceneManager::Current()->SceneLoaded.Add(this, [](Scene& s, LoadSceneMode) {
            Journal().push_back("heard " + s.Name());
        });
    }
};
GRUTH_COMPONENT(LoadListener);

class FrameOrder : public ::testing::Test {
protected:
    void SetUp() override {
        // The journal is shared by the recording components and the tests, so lines left by an
        // earlier test are dropped before the new engine starts.
        Journal().clear();
        env = std::make_unique<TestEngine>(FixturePath("core"));
        Scenes().SceneLoaded.Add([](Scene& s, LoadSceneMode) { Journal().push_back("loaded " + s.Name()); });
        Scenes().SceneUnloaded.Add([](Scene& s) { Journal().push_back("unloaded " + s.Name()); });
    }
    SceneManager& Scenes() { return env->Get().Scenes(); }
    World& W() { return env->World(); }
    // Hands over the lines so far and empties the journal, so a later check sees just what
    // happened since this call.
    Lines Take() {
        Lines l = Journal();
        Journal().clear();
        return l;
    }
    std::unique_ptr<TestEngine> env;
};

TEST_F(FrameOrder, LoadWakesInFileOrderThenNotifiesThenStartsAndRuns) {
    auto op = Scenes().LoadSceneAsync("Alpha");
    EXPECT_FALSE(op->IsDone()) << "a load never completes inside the request";
    env->Frames(1);
    EXPECT_TRUE(op->IsDone());
    // C is inactive in the file: it wakes with the others but is neither enabled nor started, and
    // it gets no updates. The load notice comes after waking and enabling but before the first
    // Start, so a listener sees the scene complete but not yet running.
    EXPECT_EQ(Take(), (Lines{"A.Awake", "B.Awake", "C.Awake", "A.OnEnable", "B.OnEnable", "loaded Alpha",
                             "A.Start", "B.Start", "A.FixedUpdate", "B.FixedUpdate", "A.Update", "B.Update",
                             "A.LateUpdate", "B.LateUpdate"}));

    // An object shown later is enabled at once and starts in the next frame.
    W().Find("B")->GetTransform().GetChild(0)->Owner().SetActive(true);
    EXPECT_EQ(Take(), (Lines{"C.OnEnable"}));
    env->Frames(1);
    Lines f = Take();
    // Guards the index below: an empty journal ends the test here instead of reading past the end.
    ASSERT_GE(f.size(), 1u);
    EXPECT_EQ(f[0], "C.Start");
}

// Spread over frames (one step a frame with a budget this small), a load is built unseen
// and then comes in, wakes and is announced exactly as a whole one does; the request after
// it waits its turn, and a hold keeps a built load out until it is released.
TEST_F(FrameOrder, ASpreadLoadIsBuiltOverFramesThenWakesAsAWholeLoadDoes) {
    Scenes().SetBuildBudget(1e-9);
    bool holding = false;
    bool asked = false;  // the hold is asked only of a scene built and waiting to come in
    // The hold reads both flags by reference, so the test can change its answer between frames and
    // see whether it was consulted.
    Scenes().SetHold([&] {
        asked = true;
        return holding;
    });
    auto alpha = Scenes().LoadSceneAsync("Alpha");
    auto beta = Scenes().LoadSceneAsync("Beta", LoadSceneMode::Additive);
    const unsigned long before = Scenes().BuildFrames();
    // The file is parsed on a worker thread, and a spread load leaves the frames alone until
    // that is done: how many frames pass first is the machine's, what follows is not.
    int frames = 0;
    // The frame limit turns a load that never ends into a failed assertion below instead of a
    // hang.
    while (!alpha->IsDone() && frames < 1000000) {
        env->Frames(1);
        ++frames;
        if (!alpha->IsDone()) {
            EXPECT_TRUE(Journal().empty()) << "nothing of a scene being built is seen, frame " << frames;
            // The scene cannot be found by name either, so game code has no way to reach it half
            // built.
            EXPECT_EQ(W().FindScene("Alpha"), nullptr);
        }
    }
    ASSERT_TRUE(alpha->IsDone());
    EXPECT_GT(Scenes().BuildFrames() - before, 2u) << "three objects and their fields, a step a frame";
    Lines f = Take();
    // Cuts off the Start and update lines of the same frame. Had fewer than six lines come, resize
    // would add empty ones and the comparison would still fail.
    f.resize(6);
    EXPECT_EQ(f, (Lines{"A.Awake", "B.Awake", "C.Awake", "A.OnEnable", "B.OnEnable", "loaded Alpha"}));
    EXPECT_FALSE(beta->IsDone()) << "a later request waits for the one before it";

    // Beta's parse is the worker's too: wait until it is built and asks to come in, then longer.
    holding = true;
    // Alpha's arrival has already set the flag, so it is cleared to catch the question asked for
    // Beta.
    asked = false;
    for (int i = 0; i < 1000000 && !asked; ++i) env->Frames(1);
    ASSERT_TRUE(asked);
    // Ten further frames show that the hold is obeyed for as long as it answers true, not just
    // once.
    env->Frames(10);
    EXPECT_FALSE(beta->IsDone()) << "built, but held out of the world";
    EXPECT_EQ(W().FindScene("Beta"), nullptr);
    holding = false;
    env->Frames(1);
    EXPECT_TRUE(beta->IsDone());
    ASSERT_NE(W().FindScene("Beta"), nullptr);
    std::vector<std::string> names;
    for (Scene* s : W().OpenScenes())
        for (const auto& o : s->Objects()) names.push_back(s->Name() + "/" + o->Name());
    EXPECT_EQ(names, (Lines{"Alpha/A", "Alpha/B", "Alpha/C", "Beta/D"}));
}

TEST_F(FrameOrder, SingleLoadUnloadsEveryOpenSceneButPersistentObjects) {
    Scenes().LoadSceneAsync("Alpha");
    Scenes().LoadSceneAsync("Beta", LoadSceneMode::Additive);
    env->Frames(1);
    EXPECT_EQ(W().OpenScenes().size(), 3u);
    // A moves to the persistent scene, which is why no A lines appear among the unload lines
    // below.
    DontDestroyOnLoad(*W().Find("A"));
    Take();

    Scenes().LoadSceneAsync("Beta", LoadSceneMode::Single);
    env->Frames(1);
    Lines f = Take();
    // Keeps the unload, the load and the first Start, and leaves out the updates that follow.
    f.resize(11);
    // Both old scenes are torn down completely, in the order they were opened, before the new Beta
    // wakes, so the old and new D never exist side by side. C was never enabled and so gets
    // OnDestroy without OnDisable.
    EXPECT_EQ(f, (Lines{"B.OnDisable", "B.OnDestroy", "C.OnDestroy", "unloaded Alpha", "D.OnDisable", "D.OnDestroy",
                        "unloaded Beta", "D.Awake", "D.OnEnable", "loaded Beta", "D.Start"}));
    ASSERT_NE(W().Find("A"), nullptr) << "a persistent object survives a single load";
    EXPECT_EQ(W().Find("A")->GetScene(), &W().PersistentScene());
    EXPECT_EQ(W().ActiveScene()->Name(), "Beta");
}

TEST_F(FrameOrder, UnloadRemovesTheSceneAndEverythingInIt) {
    env->Load("Alpha");
    Handle<GameObject> c = &W().Find("B")->GetTransform().GetChild(0)->Owner();
    Take();
    auto op = Scenes().UnloadSceneAsync("Alpha");
    env->Frames(1);
    EXPECT_TRUE(op->IsDone());
    EXPECT_EQ(W().FindScene("Alpha"), nullptr);
    EXPECT_FALSE(c) << "inactive children go with their scene";
    // The notice comes last, when the scene's objects have already had their OnDestroy.
    EXPECT_EQ(Take().back(), "unloaded Alpha");

    auto again = Scenes().UnloadSceneAsync("Alpha");
    // The capture starts after the request and still hears the message, so an unload that cannot
    // be done is refused while the frame runs, not when it is asked for.
    LogCapture log;
    env->Frames(1);
    EXPECT_TRUE(again->Failed());
    EXPECT_TRUE(log.Contains("cannot be unloaded"));
}

TEST_F(FrameOrder, ComponentsLoadedWithASceneCanHearItsNotice) {
    // Declared before the engine, so the folder is removed after the engine that reads from it is
    // gone.
    testing_support::TempFolder dir;
    dir.Write("Heard.json", R"({"objects": [{"id": 1, "name": "L", "components": [{"type": "LoadListener"}]}]})");
    TestEngine local(dir.Path());
    Journal().clear();
    local.Load("Heard");
    // The fixture's own listeners belong to the other engine's scene manager, so no "loaded" line
    // joins this one.
    EXPECT_EQ(Journal(), (Lines{"heard Heard"}));
}

TEST_F(FrameOrder, UnknownSceneNamesAreRefused) {
    LogCapture log;
    for (const char* name : {"Nope", "../core/Alpha", "Alpha.json", ""}) {
        auto op = Scenes().LoadSceneAsync(name);
        // No frame is run: unlike an unload, a bad name fails inside the request, and the
        // operation comes back already done.
        EXPECT_TRUE(op->IsDone() && op->Failed()) << name;
    }
    EXPECT_EQ(log.Errors().size(), 4u);
}

TEST_F(FrameOrder, UpdateThenDelayedCallsThenRoutinesThenLateUpdateThenEndOfFrameThenDestruction) {
    W().CreateGameObject("S")->AddComponent<Sequencer>();
    env->Frames(1);  // starts: queues its work
    // Throws away the lines of the starting frame, so the next Take holds one full frame.
    Take();
    env->Frames(1);
    EXPECT_EQ(Take(), (Lines{"Update", "Invoke", "Routine", "LateUpdate", "EndOfFrame", "OnDestroy"}));
    EXPECT_EQ(W().Find("S"), nullptr);
}

TEST_F(FrameOrder, DestructionWaitsForTheEndOfTheFrameThenEveryHandleReadsNull) {
    env->Load("Alpha");
    GameObject* b = W().Find("B");
    // The handles cover the object, its child, components on both and a component on another
    // object, since the end of the frame has to clear them in all these cases.
    Handle<GameObject> hb = b, hc = &b->GetTransform().GetChild(0)->Owner();
    Handle<Recorder> rb = b->GetComponent<Recorder>();
    Handle<Transform> tc = &hc->GetTransform();
    Handle<Recorder> ra = W().Find("A")->GetComponent<Recorder>();
    Take();

    Destroy(b);
    Destroy(ra.Get());
    // Destroy just marks its target, so code later in the same frame can still use it.
    EXPECT_TRUE(hb && rb && hc && ra) << "still reachable until the frame ends";
    EXPECT_TRUE(b->IsDestroying());
    env->Frames(1);
    Lines f = Take();
    EXPECT_EQ(std::count(f.begin(), f.end(), "B.Update"), 0) << "a destroyed object gets no more updates";
    // The last five lines follow the order of the two Destroy calls: B with its child C first,
    // then the component on A. C is inactive, so it has no OnDisable.
    EXPECT_EQ(Lines(f.end() - 5, f.end()), (Lines{"B.OnDisable", "B.OnDestroy", "C.OnDestroy", "A.OnDisable", "A.OnDestroy"}));
    EXPECT_FALSE(hb);
    EXPECT_FALSE(hc);
    EXPECT_FALSE(rb);
    EXPECT_FALSE(tc);
    EXPECT_FALSE(ra);
    EXPECT_EQ(hb.Get(), nullptr);
    ASSERT_NE(W().Find("A"), nullptr) << "destroying a component leaves its object";
    EXPECT_EQ(W().Find("A")->GetComponent<Recorder>(), nullptr);
}

TEST_F(FrameOrder, ADelayedDestroyWaitsForItsGameTime) {
    Handle<GameObject> go = W().CreateGameObject("Shot");
    // 0.1 s is five frames. Four leave the object alive, ten at time scale zero add nothing, and
    // two more bring game time to 0.12 s.
    Destroy(go.Get(), 0.1f);
    env->Frames(4);  // 0.08 s
    EXPECT_TRUE(go);
    Time::SetTimeScale(0);
    env->Frames(10);
    EXPECT_TRUE(go) << "game time stands still";
    Time::SetTimeScale(1);
    env->Frames(2);
    EXPECT_FALSE(go);
}

TEST_F(FrameOrder, QuittingDestroysEverythingSoOnDestroyRuns) {
    env->Load("Alpha");
    Take();
    // Shutting down here, not in the fixture's teardown, lets the test read the journal
    // afterwards. The counts of one show that the inactive C is told too, and that neither object
    // is told twice.
    env->Get().Shutdown();
    Lines f = Take();
    EXPECT_EQ(std::count(f.begin(), f.end(), "A.OnDestroy"), 1);
    EXPECT_EQ(std::count(f.begin(), f.end(), "C.OnDestroy"), 1);
}

TEST(FrameClock, LongFramesAreClampedAndRealTimeStillAdvances) {
    testing_support::TempFolder data;
    auto clock = std::make_unique<ManualClock>();
    // The engine takes the clock over, so this pointer is the way to move time forward; it is good
    // while the engine lives.
    ManualClock* c = clock.get();
    EngineOptions o;
    o.dataFolder = data.Path();
    o.sceneFolder = data.Path();
    o.clock = std::move(clock);
    o.logToFile = false;
    Engine e(std::move(o));
    c->Advance(5.0);
    e.Frame();
    // A 5 s step counts as 0.333 s for the frame, so game code never sees the jump, while the real
    // time below keeps the full 5 s.
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.333f);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.333f);
    EXPECT_FLOAT_EQ(Time::RealtimeSinceStartup(), 5.0f);
    Time::SetTimeScale(0.5f);
    c->Advance(0.1);
    e.Frame();
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.05f);
    // The clamped first frame and the second add up to 0.333 + 0.1 = 0.433. Game time takes the
    // second at half speed: 0.333 + 0.05 = 0.383.
    EXPECT_FLOAT_EQ(Time::UnscaledTime(), 0.433f);
    EXPECT_NEAR(Time::GameTime(), 0.383f, 1e-5);
}

}  // namespace
