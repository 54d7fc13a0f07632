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
           "\n";
}

size_t ScenePrograms::Slot(Key key) {
    const int lights = std::clamp(key.lights, 0, MaxLights);
    const size_t base = (static_cast<size_t>(lights) * 3 + static_cast<size_t>(key.shadow)) * 2 + (key.textured ? 1 : 0);
    const size_t specular = base * (MaxLights + 1) + static_cast<size_t>(std::clamp(key.specular, 0, lights));
    const size_t fill = specular * (MaxFillLights + 1) + static_cast<size_t>(std::clamp(key.fill, 0, MaxFillLights));
    return fill * (MaxLights + 1) + static_cast<size_t>(std::clamp(key.cones, 0, lights));
}

ScenePrograms::Program* ScenePrograms::Get(Key key) {
    std::unique_ptr<Program>& slot = programs[Slot(key)];
    if (slot) return slot->shader.Id() ? slot.get() : nullptr;
    slot = std::make_unique<Program>();
    std::string defines = Defines(key);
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
        {&Program::lightConeBias, "uLightConeBias"}, {&Program::fillDir, "uFillDir"},   {&Program::fillColor, "uFillColor"}};
    for (const auto& [member, name] : uniforms) p.*member = s.Uniform(name);
    s.Use();
    if (p.texture >= 0) glUniform1i(p.texture, 0);
    if (p.shadowMap >= 0) glUniform1i(p.shadowMap, 1);
    return slot.get();
}

}  // namespace engine
