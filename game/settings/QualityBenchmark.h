#pragma once
// The first launch's graphics benchmark: a testing process of the loader that
// applies each preset in turn, lets a few frames pass untimed (a new level's
// first frames build its shader programs and render targets, which on a first
// launch, with no shader cache yet, take longer than the frames themselves, and
// while the renderer builds them a few a frame, timing waits until it is done),
// times a fixed number of frames on real time,
// keeps the most expensive preset that still reaches the wanted rate, stores
// it and lets the loading go on into the game.
#include <vector>

#include "engine/core/Reflection.h"
#include "game/loader/ITestingProcess.h"

class QualityBenchmark : public engine::Component, public Studio::Loader::ITestingProcess {
public:
    bool debug = false;
    int acceptableFps = 30;
    int allowableError = 1;
    int framesForTest = 60;
    int warmUpFrames = 5;  // untimed frames after each preset is applied

    void BeginTest() override;

    void Awake() override;
    void Update() override;
    static void Reflect(engine::TypeBuilder<QualityBenchmark>& t);

private:
    void NextQualityPreset();
    void EndTest();
    float Threshold() const { return static_cast<float>(acceptableFps - allowableError); }

    int currentPresetInTest = 0;
    int frameCounter = 0;
    int warmUpLeft = 0;
    int presetsNumber = 0;
    float currentTestStartTime = 0;
    std::vector<float> fpsPerPreset;
    int bestPreset = -1;
    bool testStarted = false;
};
