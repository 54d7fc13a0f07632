// Graphics presets: applying and restoring them, and the first launch's benchmark choosing one.
#include <gtest/gtest.h>

#include <map>

#include "engine/render/QualitySettings.h"
#include "game/settings/QualityManager.h"
#include "game/settings/QualityBenchmark.h"
#include "tests/support/TestSupport.h"

using namespace engine;
using testing_support::TempFolder;
using testing_support::TestEngine;

namespace {

// Frames last as long as the applied quality level's frame rate says.
class LevelClock final : public IClock {
public:
    explicit LevelClock(std::map<int, double> fps_) : fps(std::move(fps_)) {}
    double Now() override { return t += 1.0 / fps.at(QualitySettings::GetQualityLevel()); }
    std::map<int, double> fps;
    double t = 0;
};

// The same, but the first frame drawn at each newly applied level also builds
// its shaders: `compile` seconds longer, seen when the next frame starts.
class CompilingClock final : public IClock {
public:
    CompilingClock(std::map<int, double> fps_, double compile_) : fps(std::move(fps_)), compile(compile_) {}
    double Now() override {
        const int level = QualitySettings::GetQualityLevel();
        t += 1.0 / fps.at(level);
        if (++framesAt[level] == 2) t += compile;
        return t;
    }
    std::map<int, double> fps;
    double compile;
    std::map<int, int> framesAt;
    double t = 0;
};

// The renderer building each newly applied level's programs a few a frame: its first
// `slowFrames` frames there are `extra` seconds longer and it says it is still preparing.
class PreparingClock final : public IClock {
public:
    PreparingClock(double fps_, int slowFrames_, double extra_) : fps(fps_), slowFrames(slowFrames_), extra(extra_) {}
    double Now() override {
        const bool building = ++framesAt[QualitySettings::GetQualityLevel()] <= slowFrames;
        QualitySettings::SetPreparing(building);
        return t += 1.0 / fps + (building ? extra : 0);
    }
    double fps;
    int slowFrames;
    double extra;
    std::map<int, int> framesAt;
    double t = 0;
};

const char* kPresets = R"(["presets/VeryLow.json", "presets/Low.json", "presets/Medium.json"])";

// A benchmark scene with three presets (engine levels 0, 1, 2) and the loader that runs it.
std::string BenchScene(const std::string& benchFields, const char* presets = kPresets) {
    return std::string(R"({"objects": [
      {"id": 1, "name": "Loader", "components": [
        {"type": "SceneLoader"},
        {"type": "QualityManager", "fields": {"qualityPresets": )") + presets + R"(}}]},
      {"id": 2, "name": "Benchmark", "components": [{"type": "QualityBenchmark", "fields": )" + benchFields +
           "}]}]}";
}

struct BenchRun {
    int stored;
    int timed;  // presets timed
    std::vector<std::string> summary;
};

BenchRun Benchmark(const std::string& fields, std::unique_ptr<IClock> clock) {
    TempFolder dir;
    dir.Write("TestGraphicScene.json", BenchScene(fields));
    dir.Write("MainGameScene.json", R"({"objects": []})");
    QualitySettings::SetQualityLevel(0);
    TestEngine env(dir.Path(), std::move(clock));
    LogCapture log;
    env.Load("TestGraphicScene");
    env.Frames(200);
    BenchRun r{env.Get().Prefs().GetInt("LastQualityPresetKey", -9), 0, {}};
    for (const auto& l : log.Infos()) {
        if (l.rfind("16/ (", 0) == 0) ++r.timed;
        if (l.rfind("End test.", 0) == 0) r.summary.push_back(l);
    }
    return r;
}

TEST(Benchmark, ChoosesTheMostExpensivePresetThatKeepsTheRate) {
    struct Case {
        const char* what;
        std::string fields;
        std::map<int, double> fps;
        int stored, timed;
    };
    const std::string normal = R"({"framesForTest": 16})";
    const std::string debug = R"({"framesForTest": 16, "debug": true})";
    const std::vector<Case> cases = {
        {"normal mode stops at the first failure", normal, {{0, 64}, {1, 16}, {2, 32}}, 0, 2},
        {"debug mode measures all and takes the highest that passed", debug, {{0, 64}, {1, 16}, {2, 32}}, 2, 3},
        {"all pass: the last", normal, {{0, 64}, {1, 32}, {2, 32}}, 2, 3},
        {"the first fails: 0, the rest untried", normal, {{0, 16}, {1, 64}, {2, 64}}, 0, 1},
        {"none pass in debug: -1 clamps to 0", debug, {{0, 16}, {1, 16}, {2, 16}}, 0, 3},
        {"a rate equal to the threshold passes", R"({"framesForTest": 16, "acceptableFps": 33})",
         {{0, 32}, {1, 32}, {2, 16}}, 1, 3},
        {"no allowable error: the threshold is the wanted rate",
         R"({"framesForTest": 16, "acceptableFps": 32, "allowableError": 0})", {{0, 32}, {1, 16}, {2, 64}}, 0, 2},
    };
    for (const Case& c : cases) {
        BenchRun r = Benchmark(c.fields, std::make_unique<LevelClock>(c.fps));
        EXPECT_EQ(r.stored, c.stored) << c.what;
        EXPECT_EQ(r.timed, c.timed) << c.what;
    }
    BenchRun d = Benchmark(debug, std::make_unique<LevelClock>(std::map<int, double>{{0, 16}, {1, 16}, {2, 16}}));
    ASSERT_EQ(d.summary.size(), 1u);
    EXPECT_EQ(d.summary[0], "End test. Best preset - -1; 16 16 16 ");
}

TEST(Benchmark, ASingleFrameIntervalIsEnough) {
    BenchRun r = Benchmark(R"({"framesForTest": 1})", std::make_unique<LevelClock>(std::map<int, double>{{0, 64}, {1, 64}, {2, 64}}));
    EXPECT_EQ(r.stored, 2);
}

// A first launch builds each level's shaders in that level's first frame:
// half a second that must not count against the level.
TEST(Benchmark, BuildingALevelsShadersIsNotTimed) {
    const std::map<int, double> fps{{0, 64}, {1, 64}, {2, 64}};
    EXPECT_EQ(Benchmark(R"({"framesForTest": 16})", std::make_unique<CompilingClock>(fps, 0.5)).stored, 2);
    EXPECT_EQ(Benchmark(R"({"framesForTest": 16, "warmUpFrames": 0})", std::make_unique<CompilingClock>(fps, 0.5)).stored, 0)
        << "timed from the first frame, the build sinks the first level";
    // Twelve slow frames, more than the five untimed ones: timing waits until the renderer is done.
    EXPECT_EQ(Benchmark(R"({"framesForTest": 16})", std::make_unique<PreparingClock>(64, 12, 0.1)).stored, 2);
    QualitySettings::SetPreparing(false);
}

// The levels the benchmark steps through are only tried: the renderer is told so, and skips
// drawing each level's every program once (seconds a level on a software driver). The level it
// keeps is not a tried one, or the game would be played without that warm-up.
class TryingClock final : public IClock {
public:
    explicit TryingClock(int& triedFrames_) : triedFrames(triedFrames_) {}
    double Now() override {
        triedFrames += QualitySettings::Trying();
        return t += 1.0 / 64;
    }
    int& triedFrames;  // the engine owns the clock: the count outlives it
    double t = 0;
};

TEST(Benchmark, TheLevelsItStepsThroughAreTriedAndTheOneItKeepsIsNot) {
    int triedFrames = 0;
    BenchRun r = Benchmark(R"({"framesForTest": 16})", std::make_unique<TryingClock>(triedFrames));
    EXPECT_EQ(r.stored, 2);
    EXPECT_GE(triedFrames, 3 * 16) << "every timed frame at a tried level";
    EXPECT_FALSE(QualitySettings::Trying());
}

TEST(QualityManager, RestoresTheStoredPresetAtStart) {
    struct Case {
        int stored;
        int presets;
        int applied;  // engine level, -1: none applied
    } cases[] = {{0, 3, 0}, {2, 3, 2}, {6, 5, 4}, {4, 3, -1}, {-1, 3, -1}};
    const char* five = R"(["presets/VeryLow.json", "presets/Low.json", "presets/Medium.json", "presets/High.json", "presets/VeryHigh.json"])";
    for (const Case& c : cases) {
        TempFolder dir;
        std::string scene = std::string(R"({"objects": [{"id": 1, "name": "Q", "components": [{"type": "QualityManager", "fields": {"qualityPresets": )") +
                            (c.presets == 5 ? five : kPresets) + "}}]}]}";
        dir.Write("Start.json", scene);
        TestEngine env(dir.Path());
        if (c.stored >= 0) env.Get().Prefs().SetInt("LastQualityPresetKey", c.stored);
        LogCapture log;
        env.Load("Start");
        if (c.applied < 0) {
            EXPECT_EQ(log.Count("SetQualityLevel 0") + log.Count("SetQualityLevel 4"), 0) << c.stored;
            EXPECT_FALSE(QualityManager::HasCurrentLevel() && log.Contains("SetQualityLevel"));
        } else {
            EXPECT_EQ(log.Count("SetQualityLevel " + std::to_string(c.applied)), 1) << c.stored;
            EXPECT_EQ(QualitySettings::GetQualityLevel(), c.applied);
        }
    }
}

TEST(QualityManager, UnknownAndMissingPresetsAreRefusedWithTheirLines) {
    TempFolder dir;
    dir.Write("Start.json", R"({"objects": [{"id": 1, "name": "Q", "components": [{"type": "QualityManager",
        "fields": {"qualityPresets": ["presets/VeryLow.json", "presets/Missing.json"]}}]}]})");
    TestEngine env(dir.Path());
    env.Load("Start");
    QualityManager* q = QualityManager::Instance();
    ASSERT_NE(q, nullptr);
    LogCapture log;
    q->SetQualityPreset(2);
    q->SetQualityPreset(-1);
    EXPECT_EQ(log.Count("Try set unknown preset!"), 2);
    q->SetQualityPreset(1);
    EXPECT_EQ(log.Count("Try set null QualityLevel!"), 1);
    q->SetQualityPreset(0);
    EXPECT_EQ(log.Count("SetQualityLevel 0"), 1);
    EXPECT_EQ(Application::TargetFrameRate(), 60);
    EXPECT_FLOAT_EQ(QualityManager::GetViewDistance(), 25);
}

}  // namespace
