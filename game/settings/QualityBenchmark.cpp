/*
 * Measures the frame rate of the graphics presets one after another, as a small state machine
 * driven by Update. BeginTest applies preset 0; Update then counts down the warm-up, starts the
 * clock, counts the timed frames and calls NextQualityPreset, which scores the preset and either
 * applies the next or calls EndTest. Normally the first preset that misses the threshold ends the
 * test; with debug set, all are measured and EndTest picks the winner. EndTest applies and stores
 * the result, then swaps the test scene for the game scene.
 */
#include "game/settings/QualityBenchmark.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/QualitySettings.h"
#include "game/loader/SceneLoader.h"
#include "game/loader/SceneNamesUtility.h"
#include "game/settings/QualityManager.h"

using namespace engine;
using Studio::Loader::SceneLoader;
using Studio::Loader::SceneNamesUtility;

namespace {
// A float in its shortest exact decimal form ("12.53", "57.692307").
std::string Decimal(float v) {
    char buf[32];
#ifdef __EMSCRIPTEN__
    // Emscripten's C++ library has no floating-point to_chars: the fewest digits that read back the same.
    for (int digits = 1; digits <= 9; ++digits) {
        // Nine significant digits are enough to read any finite float back exactly, so the loop
        // ends with a usable text at the latest there.
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
        if (std::strtof(buf, nullptr) == v) break;
    }
    return buf;
#else
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    // to_chars writes no terminating null, so the end of the text comes from r.ptr.
    return std::string(buf, r.ptr);
#endif
}
}  // namespace

void QualityBenchmark::Reflect(TypeBuilder<QualityBenchmark>& t) {
    t.Field("debug", &QualityBenchmark::debug);
    t.Field("acceptableFps", &QualityBenchmark::acceptableFps).Range(1, 120);
    t.Field("allowableError", &QualityBenchmark::allowableError).Range(0, 120);
    t.Field("framesForTest", &QualityBenchmark::framesForTest).Range(1, 1200);
    t.Field("warmUpFrames", &QualityBenchmark::warmUpFrames).Range(0, 600);
}

void QualityBenchmark::Awake() {
    if (SceneLoader* loader = SceneLoader::Instance()) loader->RegisterTesting(this);
    else Log::Error("QualityBenchmark found no scene loader to register with");
}

void QualityBenchmark::BeginTest() {
    QualityManager* manager = QualityManager::Instance();
    currentPresetInTest = 0;
    // Without a manager the count is 0: one round is still timed, and then the test ends without
    // asking for another preset.
    presetsNumber = manager ? manager->GetPresetsNumber() : 0;
    if (debug) fpsPerPreset.assign(static_cast<size_t>(presetsNumber), 0.0f);
    QualitySettings::SetTrying(true);
    if (manager) manager->SetQualityPreset(0);
    frameCounter = 0;
    warmUpLeft = warmUpFrames;
    testStarted = true;
}

void QualityBenchmark::Update() {
    if (!testStarted) return;
    // While the renderer still builds this level's programs, a few a frame, those frames would
    // time the building, not the level: the untimed frames count from when it is done.
    if (frameCounter == 0 && !QualitySettings::Prepared()) warmUpLeft = std::max(warmUpLeft, std::max(warmUpFrames, 1));
    // Even with warmUpFrames at 0, the inner max above makes the count 1 while the renderer is not
    // ready, so such a frame ends up here and does not start the clock.
    if (warmUpLeft > 0) {
        --warmUpLeft;
    } else if (frameCounter == 0) {
        // The clock starts on a frame that already sets the counter to 1, and it is read when the
        // counter is found equal to framesForTest. With 60, that is 60 frames later, so exactly 60
        // frame intervals are timed.
        currentTestStartTime = Time::RealtimeSinceStartup();
        frameCounter = 1;
    } else if (frameCounter == framesForTest) {
        NextQualityPreset();
    } else {
        ++frameCounter;
    }
}

void QualityBenchmark::NextQualityPreset() {
    float now = Time::RealtimeSinceStartup();
    float fps = static_cast<float>(framesForTest) / (now - currentTestStartTime);
    Log::Info(std::to_string(framesForTest) + "/ (" + Decimal(now) + " - " + Decimal(currentTestStartTime) +
              ") = " + Decimal(fps));
    // With the defaults the threshold is 30 - 1 = 29: 60 frames in 2 s give 30 and pass, in 2.5 s
    // they give 24 and fail.
    if (fps >= Threshold()) bestPreset = currentPresetInTest;
    if (debug) {
        if (currentPresetInTest < static_cast<int>(fpsPerPreset.size()))
            fpsPerPreset[static_cast<size_t>(currentPresetInTest)] = fps;
    } else if (bestPreset != currentPresetInTest) {
        // bestPreset was not moved to this preset, so it missed the threshold. The presets run
        // from cheapest to most expensive, so the later ones are not tried.
        EndTest();
        return;
    }
    ++currentPresetInTest;
    if (currentPresetInTest < presetsNumber) {
        QualityManager::Instance()->SetQualityPreset(currentPresetInTest);
        frameCounter = 0;
        warmUpLeft = warmUpFrames;
    } else {
        EndTest();
    }
}

void QualityBenchmark::EndTest() {
    if (debug) {
        // Every preset was measured: the most expensive one that reached the rate wins.
        bestPreset = -1;
        for (int i = static_cast<int>(fpsPerPreset.size()) - 1; i >= 0; --i) {
            if (fpsPerPreset[static_cast<size_t>(i)] >= Threshold()) {
                bestPreset = i;
                break;
            }
        }
        std::string line = "End test. Best preset - " + std::to_string(bestPreset) + "; ";
        for (float f : fpsPerPreset) line += Decimal(f) + " ";
        Log::Info(line);
    }
    // When no preset reached the rate, -1 becomes 0, the cheapest. The inner max keeps the upper
    // bound from dropping below the lower one when there are no presets, which clamp does not
    // allow.
    bestPreset = std::clamp(bestPreset, 0, std::max(0, presetsNumber - 1));
    // Ends the trying state begun in BeginTest before the winner is applied, so that the final
    // preset is not set as a trial.
    QualitySettings::SetTrying(false);
    if (QualityManager* manager = QualityManager::Instance()) manager->SetQualityPreset(bestPreset);
    QualityManager::SaveQualityPresetAsDefault(bestPreset);
    if (SceneLoader* loader = SceneLoader::Instance()) {
        loader->TestingEnded(this);
        loader->UnloadScene(SceneNamesUtility::NameOf(SceneNamesUtility::Scenes::TestGraphicScene));
        loader->LoadScene(SceneNamesUtility::NameOf(SceneNamesUtility::Scenes::MainGameScene),
                          LoadSceneMode::Additive);
    }
    testStarted = false;
}

GRUTH_COMPONENT(QualityBenchmark);
