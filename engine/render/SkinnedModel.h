#pragma once
// A skinned figure read from a glTF 2.0 binary (.glb): its triangles, the
// material colours baked into every vertex (one draw for the whole figure),
// times the corners' own colours where the file has them (COLOR_0), each
// material's roughness, the texture coordinates where it has them (TEXCOORD_0:
// the picture is not in the file but named by the renderer, see
// SkinnedMeshRenderer::Texture),
// and for every vertex up to four joints with their weights. The joints are
// named; the renderer finds transforms of those names under its object and
// the animator moves them.
//
// glTF is right-handed and our frame is left-handed (both y up, the model
// facing +z): x is turned over on reading. That describes the same figure in
// our frame, so each triangle keeps its corners' order: seen from outside it
// still winds counter-clockwise, as the renderer's culling wants. The skin must be bound in its armature's rest pose (as Blender writes
// it): each joint's inverse bind matrix the inverse of where the joint stands.
// The game's joints rest unrotated, so only where each one stands is kept.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Reflection.h"

namespace engine {

struct SkinnedModel {
    // The most joints a skin may have: the size of uBones in scene.vert and shadow.vert.
    static constexpr int MaxJoints = 32;

    struct Vertex {
        float position[3], normal[3], color[4], emission[3], roughness;
        float uv[2];  // as a mesh's: v runs upwards (scene.vert turns it over for the picture's rows)
        float joints[4], weights[4];  // joints as floats: plain vertex attributes on every GL we run on
    };
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<std::string> jointPaths;  // from the topmost joint ("Pelvis/Spine/Neck")
    std::vector<Vector3> jointRest;       // where each joint stands, in the model's frame
    Vector3 center;                       // bounding sphere of the rest pose
    float radius = 0;

    // Reads a .glb held in memory; null with `error` set when it is not a
    // skinned model we can draw.
    static std::shared_ptr<const SkinnedModel> FromGlb(const std::vector<unsigned char>& bytes, std::string& error);
    static std::shared_ptr<const SkinnedModel> Load(const std::string& file, std::string& error);
};

}  // namespace engine
