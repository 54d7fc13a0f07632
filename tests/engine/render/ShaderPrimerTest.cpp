#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/ShaderPrimer.h"

using engine::PrimeSchedule;
using Answer = PrimeSchedule::Answer;

namespace {

// One step: ask for `id` (or, with `done`, report it primed; with `stop`, lose the worker) and
// what the main thread is told, with the programs left pending after it.
struct Step {
    enum Kind { Ask, Done, Stop } kind;
    std::string id;
    bool loading = true;
    Answer answer = Answer::Build;
    size_t pending = 0;
};

void Play(PrimeSchedule& s, const std::vector<Step>& steps) {
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        SCOPED_TRACE("step " + std::to_string(i) + " (" + step.id + ")");
        if (step.kind == Step::Ask) EXPECT_EQ(s.Ask(step.id, step.loading), step.answer);
        else if (step.kind == Step::Done) s.Done(step.id);
        else s.Stop();
        EXPECT_EQ(s.Pending(), step.pending);
    }
}

}  // namespace

// The main thread builds a program only once the worker has primed it, asks the worker once
// for each, and never waits outside the loading screen.
TEST(PrimeSchedule, BuildsOnlyWhatThePrimerHasDone) {
    PrimeSchedule s(true);
    Play(s, {
                {Step::Ask, "a", true, Answer::Queue, 1},
                {Step::Ask, "a", true, Answer::Wait, 1},  // queued once, not again
                {Step::Ask, "b", true, Answer::Queue, 2},
                {Step::Done, "b", true, Answer::Build, 1},
                {Step::Ask, "b", true, Answer::Build, 1},  // primed: the main thread's build is a cache hit
                {Step::Ask, "a", true, Answer::Wait, 1},   // the other still waits
                {Step::Done, "b", true, Answer::Build, 1},  // a second report changes nothing
                {Step::Done, "x", true, Answer::Build, 1},  // nor one of a program never queued
                {Step::Ask, "a", false, Answer::Build, 1},  // the loading screen is gone: built at once
                {Step::Ask, "c", false, Answer::Build, 1},  // and nothing new is queued then
                {Step::Ask, "c", true, Answer::Queue, 2},   // until the next loading
                {Step::Done, "a", true, Answer::Build, 1},
                {Step::Done, "c", true, Answer::Build, 0},
                {Step::Ask, "a", true, Answer::Build, 0},
            });
}

// Without a worker, or once it is lost, nothing is held back: what was waiting is built by the main thread.
TEST(PrimeSchedule, WithoutAWorkerEverythingIsBuiltAtOnce) {
    PrimeSchedule none(false);
    Play(none, {{Step::Ask, "a", true, Answer::Build, 0}, {Step::Ask, "a", true, Answer::Build, 0}});

    PrimeSchedule lost(true);
    Play(lost, {
                   {Step::Ask, "a", true, Answer::Queue, 1},
                   {Step::Ask, "b", true, Answer::Queue, 2},
                   {Step::Stop, "", true, Answer::Build, 0},
                   {Step::Ask, "a", true, Answer::Build, 0},
                   {Step::Ask, "new", true, Answer::Build, 0},
                   {Step::Done, "b", true, Answer::Build, 0},  // a late report of the lost worker
               });
}
