#include "engine/render/ScenePrograms.h"

#include <algorithm>
#include <utility>

#include "engine/core/GuardedFile.h"
#include "engine/core/Log.h"

namespace engine {

ScenePrograms::ScenePrograms(const std::string& folder) {
    if (!ReadGuarded(folder + "/scene.vert", FileKind::Shader, vertexSource, error) ||
        !ReadGuarded(folder + "/scene.frag", FileKind::Shader, fragmentSource, error)) {
        error = "shaders missing in " + folder + " (" + error + ")";
        return;
    }
    // Build the plainest variant now, so that a broken source is an error at start-up.
    ready = Get({}) != nullptr;
}

std::string ScenePrograms::Defines(Key key) {
    const int lights = std::clamp(key.lights, 0, MaxLights);
    return "#define LIGHTS " + std::to_string(lights) + "\n#define SHADOW " + std::to_string(static_cast<int>(key.shadow)) +
           "\n#define TEXTURED " + (key.textured ? "1" : "0") + "\n#define SPECULAR " +
           std::to_string(std::clamp(key.specular, 0, lights)) + "\n#define FILL_LIGHTS " +
           std::to_string(std::clamp(key.fill, 0, MaxFillLights)) + "\n#define CONES " + std::to_string(std::clamp(key.cones, 0, lights)) +
           "\n#define SKINNED " + (key.skinned ? "1" : "0") + "\n#define NORMAL_MAP " + (key.textured && key.normalMap ? "1" : "0") + "\n";
}

size_t ScenePrograms::Slot(Key key) {
    const int lights = std::clamp(key.lights, 0, MaxLights);
    const size_t base = (static_cast<size_t>(lights) * 3 + static_cast<size_t>(key.shadow)) * 2 + (key.textured ? 1 : 0);
    const size_t specular = base * (MaxLights + 1) + static_cast<size_t>(std::clamp(key.specular, 0, lights));
    const size_t fill = specular * (MaxFillLights + 1) + static_cast<size_t>(std::clamp(key.fill, 0, MaxFillLights));
    const size_t cones = fill * (MaxLights + 1) + static_cast<size_t>(std::clamp(key.cones, 0, lights));
    return (cones * 2 + (key.skinned ? 1 : 0)) * 2 + (key.textured && key.normalMap ? 1 : 0);
}

ScenePrograms::Program* ScenePrograms::Find(Key key) const {
    const std::unique_ptr<Program>& slot = programs[Slot(key)];
    return slot && slot->shader.Id() ? slot.get() : nullptr;
}

ScenePrograms::Program* ScenePrograms::Get(Key key) {
    std::unique_ptr<Program>& slot = programs[Slot(key)];
    held = false;
    if (slot && !slot->shader.Id()) return nullptr;
    if (gate && !(slot && building) && !gate(key, slot ? Use::Draw : Use::Build)) {
        held = true;
        return nullptr;
    }
    if (slot) return slot.get();
    std::string defines = Defines(key);
    slot = std::make_unique<Program>();
    ++builds;
    if (!slot->shader.Build(defines + vertexSource, defines + fragmentSource, error)) {
        Log::Error("Scene program (" + std::to_string(key.lights) + " lights) refused: " + error);
        return nullptr;
    }
    Program& p = *slot;
    const Shader& s = p.shader;
    static constexpr std::pair<GLint Program::*, const char*> uniforms[] = {
        {&Program::viewProj, "uViewProj"},     {&Program::shadowMatrix, "uShadowMatrix"}, {&Program::cameraPos, "uCameraPos"},
        {&Program::ambient, "uAmbient"},       {&Program::fogColor, "uFogColor"},         {&Program::fogDensity, "uFogDensity"},
        {&Program::texture, "uTexture"},       {&Program::shadowMap, "uShadowMap"},       {&Program::shadowTexel, "uShadowTexel"},
        {&Program::lightPos, "uLightPos"},     {&Program::lightDir, "uLightDir"},         {&Program::lightColor, "uLightColor"},
        {&Program::lightConeBias, "uLightConeBias"}, {&Program::fillDir, "uFillDir"},   {&Program::fillColor, "uFillColor"},
        {&Program::joints, "uJoints"},     {&Program::normalMap, "uNormalMap"}};
    for (const auto& [member, name] : uniforms) p.*member = s.Uniform(name);
    // The sampler units are set with the program bound, and the program bound before is bound
    // again: a caller drawing a run of groups binds a program only when it changes, so one left
    // bound here (by a build the gate then holds back) would draw the next group in its place.
    GLint previous = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
    s.Use();
    if (p.texture >= 0) glUniform1i(p.texture, 0);
    if (p.shadowMap >= 0) glUniform1i(p.shadowMap, 1);
    if (p.normalMap >= 0) glUniform1i(p.normalMap, 2);
    glUseProgram(static_cast<GLuint>(previous));
    // Built for a draw: the draw is asked for as well. The build's go-ahead says only that the
    // program's code is ready; its first draw in this frame's states may still be waiting to be
    // compiled elsewhere, and drawing with it now would compile it here, in the frame.
    if (gate && !building && !gate(key, Use::Draw)) {
        held = true;
        return nullptr;
    }
    return slot.get();
}

// What DrawGroup can ask for: up to the level's point and spot lights plus the
// directional ones per pixel (a directional light beyond the fill slots goes per
// pixel), the shadow only with a cone light among them, textured or not; and
// with `skinned` the textured variants that bend a skinned figure (one without a
// picture reads white). With
// `normalMaps` the textured variants read a normal map (every texture has one
// then: a flat one where its file has none), so there are no more programs.
size_t ScenePrograms::BuildAll(int maxLights, int specular, ShadowMode shadow, int directional, int spots, bool skinned,
                               bool normalMaps, const std::function<bool()>& stop, bool* finished,
                               std::vector<Program*>* all) {
    const unsigned long before = builds;
    const int most = std::clamp(maxLights + directional, 0, MaxLights);
    const int fills = std::clamp(directional, 0, MaxFillLights);
    // Each one already built costs a look-up, so going through the list again after a stop is cheap.
    bool waiting = false;
    auto build = [&](Key key) {
        const unsigned long had = builds;
        Program* p = Get(key);
        waiting = waiting || held || (p && gate && !gate(key, Use::Warm));
        if (p && all) all->push_back(p);
        return builds != had && stop && stop();
    };
    if (finished) *finished = false;
    building = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{building};
    for (int lights = 0; lights <= most; ++lights)
        for (int cones = 0; cones <= std::min(lights, spots); ++cones)
            for (int fill = 0; fill <= fills; ++fill)
                for (ShadowMode mode : {ShadowMode::None, shadow}) {
                    if (mode != ShadowMode::None && cones == 0 && directional == 0) continue;
                    for (bool textured : {false, true})
                        if (build({lights, mode, textured, specular, fill, cones, false, textured && normalMaps})) return builds - before;
                    if (skinned && build({lights, mode, true, specular, fill, cones, true, normalMaps})) return builds - before;
                    if (shadow == ShadowMode::None) break;
                }
    if (finished) *finished = !waiting;
    return builds - before;
}

}  // namespace engine
