// Skinned models: Gruth's body as the game ships it agrees with the joints its
// scene gives it, bad files are refused with a reason, and the joint matrices
// bend the rest pose the way the joints turn.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <array>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/SkinnedModel.h"
#include "tests/support/GlbBytes.h"
#include "tests/support/TestSupport.h"

using namespace engine;
using testing_support::PackGlb;
using testing_support::TestEngine;

namespace {

// The joints under the scene object `name` of a scene file: path -> where it rests in the object's frame.
std::map<std::string, Vector3> SceneJoints(const std::string& sceneFile, const std::string& name) {
    std::ifstream in(sceneFile);
    Json scene = Json::parse(in);
    std::map<std::string, Vector3> out;
    std::function<void(const Json&, const std::string&, Vector3)> walk = [&](const Json& o, const std::string& prefix, Vector3 at) {
        for (const Json& c : o["children"]) {
            const Json& p = c["transform"]["position"];
            const Vector3 here = at + Vector3{p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
            const std::string path = prefix.empty() ? c["name"].get<std::string>() : prefix + "/" + c["name"].get<std::string>();
            out[path] = here;
            walk(c, path, here);
        }
    };
    std::function<bool(const Json&)> find = [&](const Json& o) {
        if (o.value("name", "") == name) return walk(o, "", {}), true;
        for (const Json& c : o.value("children", Json::array()))
            if (find(c)) return true;
        return false;
    };
    for (const Json& o : scene["objects"])
        if (find(o)) break;
    return out;
}

TEST(SkinnedModel, GruthsBodyRestsOnTheJointsOfItsScene) {
    std::string error;
    auto model = SkinnedModel::Load(std::string(GRUTH_ASSETS_DIR) + "/models/gruth.glb", error);
    ASSERT_NE(model, nullptr) << error;
    const auto joints = SceneJoints(std::string(GRUTH_ASSETS_DIR) + "/scenes/MainGameScene.json", "gruth");
    ASSERT_EQ(model->jointPaths.size(), 15u);
    for (size_t j = 0; j < model->jointPaths.size(); ++j) {
        auto it = joints.find(model->jointPaths[j]);
        ASSERT_NE(it, joints.end()) << model->jointPaths[j] << " has no transform in the scene";
        EXPECT_LT(Vector3::Distance(it->second, model->jointRest[j]), 1e-4f) << model->jointPaths[j];
    }
    // The figure stands on the capsule's floor, facing +z (the face ahead of the neck), the machete in its right (+x) hand.
    float lowest = 1e9f, glowingZ = 0, machete = 0;
    const size_t macheteJoint = static_cast<size_t>(std::find(model->jointPaths.begin(), model->jointPaths.end(),
                                                              "Pelvis/Spine/ShoulderR/ElbowR/HandR/Machete") - model->jointPaths.begin());
    for (const SkinnedModel::Vertex& v : model->vertices) {
        lowest = std::min(lowest, v.position[1]);
        if (v.emission[0] > 0) glowingZ = v.position[2];  // the eyes
        if (v.joints[0] == static_cast<float>(macheteJoint) && v.weights[0] > 0.99f) machete = v.position[0];
        EXPECT_NEAR(v.weights[0] + v.weights[1] + v.weights[2] + v.weights[3], 1.0f, 1e-4f);
    }
    EXPECT_NEAR(lowest, -0.95f, 0.03f);
    EXPECT_GT(glowingZ, 0.05f);
    EXPECT_GT(machete, 0.2f);
}

// A little .glb: one triangle skinned to a root joint and an arm one metre up it.
struct TinyGlb {
    Json json;
    std::vector<float> floats;

    TinyGlb() {
        // Floats first (positions, normals, weights, inverse binds), then the joints as bytes and the indices as ushorts.
        const std::vector<float> pos{0, 0, 0, 1, 0, 0, 0, 1, 0}, nor{0, 0, 1, 0, 0, 1, 0, 0, 1};
        const std::vector<float> weights{1, 0, 0, 0, 0, 1, 0, 0, 0.5f, 0.5f, 0, 0};
        const std::vector<float> ibm{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1};
        for (const auto* v : {&pos, &nor, &weights, &ibm}) floats.insert(floats.end(), v->begin(), v->end());
        json = {{"asset", {{"version", "2.0"}}},
                {"buffers", {{{"byteLength", 0}}}},
                {"bufferViews", Json::array()},
                {"accessors", Json::array()},
                {"nodes", {{{"name", "Root"}, {"children", {1}}}, {{"name", "Arm"}, {"translation", {0, 1, 0}}}, {{"mesh", 0}, {"skin", 0}}}},
                {"skins", {{{"joints", {0, 1}}, {"inverseBindMatrices", 3}}}},
                {"meshes", {{{"primitives", {{{"attributes", {{"POSITION", 0}, {"NORMAL", 1}, {"JOINTS_0", 4}, {"WEIGHTS_0", 2}}}, {"indices", 5}}}}}}},
                {"materials", Json::array()}};
        auto view = [&](size_t offset, size_t length) {
            json["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", offset}, {"byteLength", length}});
            return json["bufferViews"].size() - 1;
        };
        auto accessor = [&](size_t v, int type, size_t count, const char* shape) {
            json["accessors"].push_back({{"bufferView", v}, {"componentType", type}, {"count", count}, {"type", shape}});
        };
        accessor(view(0, 36), 5126, 3, "VEC3");
        accessor(view(36, 36), 5126, 3, "VEC3");
        accessor(view(72, 48), 5126, 3, "VEC4");
        accessor(view(120, 128), 5126, 2, "MAT4");
        accessor(view(248, 12), 5121, 3, "VEC4");   // joints: bytes
        accessor(view(260, 6), 5123, 3, "SCALAR");  // indices: ushorts
    }
    std::vector<unsigned char> Bytes(std::vector<uint8_t> joints = {0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0}) const {
        std::vector<unsigned char> bin(268, 0);
        std::memcpy(bin.data(), floats.data(), floats.size() * 4);
        std::memcpy(bin.data() + 248, joints.data(), 12);
        const uint16_t idx[3] = {0, 1, 2};
        std::memcpy(bin.data() + 260, idx, 6);
        return PackGlb(json, bin);
    }
};

// The wear painted on the skin and clothes (the corners' colours) and each material's roughness
// reach the vertices: a loader that dropped them would show flat, equally shiny cloth and skin.
TEST(SkinnedModel, GruthsBodyKeepsItsWearAndRoughness) {
    std::string error;
    auto model = SkinnedModel::Load(std::string(GRUTH_ASSETS_DIR) + "/models/gruth.glb", error);
    ASSERT_NE(model, nullptr) << error;
    std::set<std::array<float, 3>> colours;
    std::set<float> roughness;
    for (const SkinnedModel::Vertex& v : model->vertices) {
        colours.insert({v.color[0], v.color[1], v.color[2]});
        roughness.insert(v.roughness);
        EXPECT_GE(v.roughness, 0.0f);
        EXPECT_LE(v.roughness, 1.0f);
    }
    EXPECT_GT(colours.size(), 100u) << "ten materials, but the wear shades every corner";
    EXPECT_GE(roughness.size(), 4u) << "skin, cloth, boots and the blade differ";
}

// The texture coordinates reach the vertices, turned over as a mesh's are (v up the picture): the head
// on the atlas's upper half, the clothes below it (tools/gruth_head.py). A loader that dropped them, or
// left v as glTF has it, would lay the cloth's picture on the face and the face's on the coat.
TEST(SkinnedModel, GruthsBodyCarriesItsTextureCoordinates) {
    std::string error;
    auto model = SkinnedModel::Load(std::string(GRUTH_ASSETS_DIR) + "/models/gruth.glb", error);
    ASSERT_NE(model, nullptr) << error;
    size_t head = 0, below = 0, headAbove = 0;
    for (const SkinnedModel::Vertex& v : model->vertices) {
        EXPECT_GE(v.uv[1], 0.0f);
        EXPECT_LE(v.uv[1], 1.0f);
        const bool onHead = v.position[1] > 0.92f && std::abs(v.position[0]) < 0.09f && v.roughness > 0.7f && v.emission[0] == 0;
        head += onHead;
        headAbove += onHead && v.uv[1] > 0.5f;
        below += v.position[1] < 0.4f && v.uv[1] < 0.5f;
    }
    ASSERT_GT(head, 300u) << "the skull and face";
    EXPECT_GT(headAbove, head * 95 / 100) << "the head's corners read the picture's upper half";
    EXPECT_GT(below, 1000u) << "the clothes read its lower half";
}

TEST(SkinnedModel, ReadsAGlbMirroredIntoOurFrame) {
    std::string error;
    auto m = SkinnedModel::FromGlb(TinyGlb().Bytes(), error);
    ASSERT_NE(m, nullptr) << error;
    EXPECT_EQ(m->jointPaths, (std::vector<std::string>{"Root", "Root/Arm"}));
    EXPECT_LT(Vector3::Distance(m->jointRest[1], {0, 1, 0}), 1e-6f);
    ASSERT_EQ(m->vertices.size(), 3u);
    EXPECT_FLOAT_EQ(m->vertices[1].position[0], -1) << "x turned over";
    // The mirror describes the same triangle in our frame: seen from outside it still winds counter-clockwise.
    EXPECT_EQ(m->indices, (std::vector<uint32_t>{0, 1, 2})) << "the winding kept";
    EXPECT_FLOAT_EQ(m->vertices[1].joints[0], 1);
}

TEST(SkinnedModel, RefusesWhatItCannotDraw) {
    struct Case {
        const char* what;
        std::function<std::vector<unsigned char>()> bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"not a glb", [] { return std::vector<unsigned char>{'n', 'o', 'p', 'e'}; }, "not a glTF binary"},
        {"truncated", [] { auto b = TinyGlb().Bytes(); b.resize(b.size() > 40 ? b.size() - 40 : 0); return b; }, "not a glTF binary"},
        {"no skin", [] { TinyGlb g; g.json["skins"] = Json::array(); g.json["nodes"][2].erase("skin"); return g.Bytes(); }, "exactly one skin"},
        {"joint out of range", [] { return TinyGlb().Bytes({0, 0, 0, 0, 7, 0, 0, 0, 0, 1, 0, 0}); }, "joint the skin lacks"},
        {"bound away from its rest", [] { TinyGlb g; g.json["nodes"][1]["translation"] = {0, 2, 0}; return g.Bytes(); }, "not bound where it rests"},
        {"accessor past its buffer", [] { TinyGlb g; g.json["accessors"][0]["count"] = 30; return g.Bytes(); }, "runs past"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(SkinnedModel::FromGlb(c.bytes(), error), nullptr) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

TEST(SkinnedMeshRenderer, JointMatricesBendTheRestPoseAsTheJointsTurn) {
    LogCapture logs;
    TestEngine env("");
    std::string error;
    auto model = SkinnedModel::FromGlb(TinyGlb().Bytes(), error);
    ASSERT_NE(model, nullptr) << error;
    GameObject* root = env.World().CreateGameObject("Root");
    root->GetTransform().SetPosition({5, 0, 0});
    GameObject* arm = env.World().CreateGameObject("Arm", &root->GetTransform());
    arm->GetTransform().SetLocalPosition({0, 1, 0});
    GameObject* figure = env.World().CreateGameObject("Figure");
    auto* r = figure->AddComponent<SkinnedMeshRenderer>();
    r->SetModel(model);
    std::vector<glm::mat4> m;
    EXPECT_FALSE(r->JointMatrices(m)) << "the joints are not under the renderer's object";
    EXPECT_TRUE(logs.Contains("no joint 'Root'"));

    root->GetTransform().SetParent(&figure->GetTransform(), false);
    r->SetModel(model);
    ASSERT_TRUE(r->JointMatrices(m));
    // At rest every vertex stays where it is, moved with the object.
    const glm::vec4 tip = m[1] * glm::vec4(0, 2, 0, 1);
    EXPECT_NEAR(tip.x, 5, 1e-5f);
    EXPECT_NEAR(tip.y, 2, 1e-5f);
    // The arm turned a quarter about z: a point a metre above it swings round its joint.
    arm->GetTransform().SetLocalEulerAngles({0, 0, 90});
    ASSERT_TRUE(r->JointMatrices(m));
    const glm::vec4 bent = m[1] * glm::vec4(0, 2, 0, 1);
    EXPECT_NEAR(std::abs(bent.x - 5), 1, 1e-4f);
    EXPECT_NEAR(bent.y, 1, 1e-4f);
}

}  // namespace
