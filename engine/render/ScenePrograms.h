#pragma once
// The lit programs, one per light count, shadow mode, texturing, number of
// lights with highlights, number of fill lights, number of lights shaped
// by a cone and whether the mesh is skinned, built the first time a frame
// needs each and kept with their uniform locations.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Shader.h"

namespace engine {

class ScenePrograms {
public:
    static constexpr int MaxLights = 8;
    static constexpr int MaxFillLights = 2;  // directional lights added per vertex (see scene.vert)
    enum class ShadowMode { None, Hard, Filtered };

    struct Key {
        int lights = 0;  // 0 to MaxLights
        ShadowMode shadow = ShadowMode::None;
        bool textured = false;
        int specular = 0;  // the first this many lights add a highlight (clamped to `lights`)
        int fill = 0;      // 0 to MaxFillLights
        int cones = MaxLights;  // the first this many lights are shaped by a cone (clamped to `lights`)
        bool skinned = false;   // a skinned model's rest pose, bent by uJoints (see scene.vert)
        bool normalMap = false; // with `textured`: the texture's normal map on unit 2 bends the normal
    };
    struct Program {
        Shader shader;
        GLint viewProj = -1, shadowMatrix = -1, cameraPos = -1, ambient = -1;
        GLint fogColor = -1, fogDensity = -1, texture = -1, shadowMap = -1, shadowTexel = -1;
        GLint lightPos = -1, lightDir = -1, lightColor = -1, lightConeBias = -1;
        GLint fillDir = -1, fillColor = -1, joints = -1, normalMap = -1;
        unsigned long frameSet = 0;  // the frame whose shared uniforms it holds
    };

    // Reads scene.vert and scene.frag from `folder`; check Ready().
    explicit ScenePrograms(const std::string& folder);
    bool Ready() const { return ready; }
    const std::string& Error() const { return error; }

    // The program for `key`, built on first use; null (with Error() set) if the driver refuses it.
    // Leaves the bound program as it found it (binding the one returned is the caller's).
    Program* Get(Key key);
    // The program for `key` if it is built already; never builds.
    Program* Find(Key key) const;
    // Builds now every program a frame at this level can ask for, given how
    // many directional lights without shadows (fill) and spot lights (cones)
    // the scenes hold and whether a light throws a shadow; returns how many
    // were built. Done behind the loading bar, so that no program is built in
    // the middle of a walk.
    // Once `stop` says so after a build, it stops there with `*finished` false; a later call
    // goes on where it stopped (what is built is kept), so the work can be spread over frames.
    // With `normalMaps` the textured variants read a normal map. With `all`, every program of
    // the set met on the way (new or not) is listed there.
    size_t BuildAll(int maxLights, int specular, ShadowMode shadow, int directional, int spots, bool skinned = false,
                    bool normalMaps = false, const std::function<bool()>& stop = {}, bool* finished = nullptr,
                    std::vector<Program*>* all = nullptr);
    // Asked before a program is built (Build), before a built one is handed out to draw with
    // outside BuildAll (Draw, also right after a build for a draw), and by BuildAll for each
    // program of its set once it is built (Warm: the set is about to be drawn with once in full):
    // false holds it back for now (Get returns null; BuildAll reports itself unfinished and goes
    // on with the others). Without one every program is built and handed out when asked for.
    enum class Use { Build, Draw, Warm };
    using Gate = std::function<bool(const Key& key, Use use)>;
    void SetGate(Gate g) { gate = std::move(g); }
    const std::string& VertexSource() const { return vertexSource; }
    const std::string& FragmentSource() const { return fragmentSource; }
    // Programs built since the start, for the benchmarks.
    static unsigned long Builds() { return builds; }
    // Whether the last Get returned null because the gate held the program back (not refused).
    bool Held() const { return held; }
    // The #define lines that select `key`'s variant of the sources.
    static std::string Defines(Key key);

private:
    static size_t Slot(Key key);

    static inline unsigned long builds = 0;
    std::string vertexSource, fragmentSource;
    bool ready = false;
    std::string error;
    Gate gate;
    bool held = false;      // the last Get was held back by the gate
    bool building = false;  // inside BuildAll, which only builds
    std::array<std::unique_ptr<Program>, (MaxLights + 1) * 3 * 2 * (MaxLights + 1) * (MaxFillLights + 1) * (MaxLights + 1) * 2 * 2> programs;
};

}  // namespace engine
