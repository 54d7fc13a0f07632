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

// Two draws share a signature only where the driver would compile the same machine code for
// both: every piece of state a job carries tells them apart, and nothing else does.
TEST(ShaderPrimer, ASignatureTellsEveryDrawStateApart) {
    using engine::ShaderPrimer;
    ShaderPrimer::Job base;
    base.id = "ui";
    base.target.window = true;
    base.draws = {{{"uTexture", 0, {}}}};
    const std::string same = ShaderPrimer::Signature(base);
    ShaderPrimer::Job copy = base;
    copy.id = "another name";  // the name is not state: the caller puts it in front
    EXPECT_EQ(ShaderPrimer::Signature(copy), same);

    struct Change {
        const char* what;
        void (*apply)(ShaderPrimer::Job&);
    };
    const Change changes[] = {
        {"offscreen target", [](ShaderPrimer::Job& j) { j.target.window = false; }},
        {"colour texture target", [](ShaderPrimer::Job& j) { j.target.colorTexture = true; }},
        {"multisampled target", [](ShaderPrimer::Job& j) { j.target.samples = 4; }},
        {"depth-only target", [](ShaderPrimer::Job& j) { j.target.depthOnly = true; }},
        {"a target of a size", [](ShaderPrimer::Job& j) { j.target.width = j.target.height = 640; }},
        {"skinned layout", [](ShaderPrimer::Job& j) { j.layout = ShaderPrimer::Layout::Skinned; }},
        {"UI layout", [](ShaderPrimer::Job& j) { j.layout = ShaderPrimer::Layout::Ui; }},
        {"alpha blending", [](ShaderPrimer::Job& j) { j.blend = ShaderPrimer::Blend::Alpha; }},
        {"multiplying", [](ShaderPrimer::Job& j) { j.blend = ShaderPrimer::Blend::Multiply; }},
        {"no depth test", [](ShaderPrimer::Job& j) { j.depthTest = false; }},
        {"no depth writes", [](ShaderPrimer::Job& j) { j.depthWrite = false; }},
        {"no culling", [](ShaderPrimer::Job& j) { j.cull = false; }},
        {"a blit", [](ShaderPrimer::Job& j) { j.blit = true; }},
        {"a second draw", [](ShaderPrimer::Job& j) { j.draws.push_back({}); }},
        {"another unit", [](ShaderPrimer::Job& j) { j.draws[0][0].unit = 2; }},
        {"another sampler", [](ShaderPrimer::Job& j) { j.draws[0][0].uniform = "uNormalMap"; }},
        {"a wider texture", [](ShaderPrimer::Job& j) { j.draws[0][0].texture.width = 256; }},
        {"a taller texture", [](ShaderPrimer::Job& j) { j.draws[0][0].texture.height = 256; }},
        {"mipmaps", [](ShaderPrimer::Job& j) { j.draws[0][0].texture.levels = 9; }},
        {"a depth map", [](ShaderPrimer::Job& j) { j.draws[0][0].texture.depth = true; }},
        {"one channel", [](ShaderPrimer::Job& j) { j.draws[0][0].texture.format = GL_R8; }},
        {"shrunk nearest", [](ShaderPrimer::Job& j) { j.draws[0][0].texture.minFilter = GL_NEAREST; }},
        {"grown nearest", [](ShaderPrimer::Job& j) { j.draws[0][0].texture.magFilter = GL_NEAREST; }},
        {"clamped", [](ShaderPrimer::Job& j) { j.draws[0][0].texture.wrap = GL_CLAMP_TO_EDGE; }},
        {"anisotropic", [](ShaderPrimer::Job& j) { j.draws[0][0].texture.anisotropy = 4; }},
    };
    for (const Change& c : changes) {
        ShaderPrimer::Job j = base;
        c.apply(j);
        EXPECT_NE(ShaderPrimer::Signature(j), same) << c.what;
    }
    ShaderPrimer::Job blit = base;
    blit.blit = true;
    ShaderPrimer::Job scaled = blit;
    scaled.scaled = true;
    ShaderPrimer::Job resolve = blit;
    resolve.from.samples = 4;
    EXPECT_NE(ShaderPrimer::Signature(scaled), ShaderPrimer::Signature(blit));
    EXPECT_NE(ShaderPrimer::Signature(resolve), ShaderPrimer::Signature(blit));
}
