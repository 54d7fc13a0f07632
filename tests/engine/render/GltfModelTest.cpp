// glTF models: a static .glb is read into our frame with its nodes' places and
// its materials on the vertices, bad files are refused with a reason, every
// model the scenes name (and Gruth's body) loads and faces outwards, and
// renderers of one file share one mesh.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedModel.h"
#include "tests/support/GlbBytes.h"
#include "tests/support/TestSupport.h"

using namespace engine;
using testing_support::PackGlb;
using testing_support::TestEngine;

namespace {

// A little .glb: one triangle under a node one metre up, its material red, glowing a little and half rough.
struct TinyStaticGlb {
    Json json;

    TinyStaticGlb() {
        json = {{"asset", {{"version", "2.0"}}},
                {"buffers", {{{"byteLength", 0}}}},
                {"bufferViews", {{{"buffer", 0}, {"byteOffset", 0}, {"byteLength", 36}},
                                 {{"buffer", 0}, {"byteOffset", 36}, {"byteLength", 36}},
                                 {{"buffer", 0}, {"byteOffset", 72}, {"byteLength", 6}}}},
                {"accessors", {{{"bufferView", 0}, {"componentType", 5126}, {"count", 3}, {"type", "VEC3"}},
                               {{"bufferView", 1}, {"componentType", 5126}, {"count", 3}, {"type", "VEC3"}},
                               {{"bufferView", 2}, {"componentType", 5123}, {"count", 3}, {"type", "SCALAR"}}}},
                {"nodes", {{{"name", "Stand"}, {"translation", {0, 1, 0}}, {"children", {1}}}, {{"name", "Part"}, {"mesh", 0}}}},
                {"meshes", {{{"primitives", {{{"attributes", {{"POSITION", 0}, {"NORMAL", 1}}}, {"indices", 2}, {"material", 0}}}}}}},
                {"materials", {{{"pbrMetallicRoughness", {{"baseColorFactor", {0.8, 0.1, 0.1, 1}}, {"roughnessFactor", 0.5}}},
                                {"emissiveFactor", {0.2, 0, 0}}}}}};
    }
    std::vector<unsigned char> Bytes() const {
        const float pos[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0}, nor[9] = {0, 0, 1, 0, 0, 1, 0, 0, 1};
        const uint16_t idx[3] = {0, 1, 2};
        std::vector<unsigned char> bin(80, 0);
        std::memcpy(bin.data(), pos, 36);
        std::memcpy(bin.data() + 36, nor, 36);
        std::memcpy(bin.data() + 72, idx, 6);
        return PackGlb(json, bin);
    }
};

// Triangles whose winding (counter-clockwise from outside, in our frame) disagrees with their corners' normals.
// A few slivers at a sharp fold may, their smoothed normals leaning past them; a model drawn inside
// out has nearly all, so the tests allow one in a hundred.
int InsideOut(const Mesh& mesh) {
    auto at = [&](uint32_t i, const std::vector<float>& v) { return Vector3{v[i * 3], v[i * 3 + 1], v[i * 3 + 2]}; };
    int wrong = 0;
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
        const Vector3 out = Vector3::Cross(at(c, mesh.positions) - at(a, mesh.positions), at(b, mesh.positions) - at(a, mesh.positions));
        if (out.SqrMagnitude() < 1e-14f) continue;
        if (Vector3::Dot(out, at(a, mesh.normals) + at(b, mesh.normals) + at(c, mesh.normals)) < 0) ++wrong;
    }
    return wrong;
}

}  // namespace

TEST(StaticModel, ReadsAGlbPlacedByItsNodesAndMirroredIntoOurFrame) {
    std::string error;
    auto m = Mesh::FromGlb(TinyStaticGlb().Bytes(), error);
    ASSERT_NE(m, nullptr) << error;
    ASSERT_EQ(m->VertexCount(), 3u);
    EXPECT_FLOAT_EQ(m->positions[3], -1) << "x turned over";
    EXPECT_FLOAT_EQ(m->positions[1], 1) << "placed where its parent node stands";
    EXPECT_EQ(m->indices, (std::vector<uint32_t>{0, 1, 2})) << "the same triangle described in our frame keeps its winding";
    EXPECT_EQ(InsideOut(*m), 0);
    EXPECT_EQ(std::vector<float>(m->colors.begin(), m->colors.begin() + 4), (std::vector<float>{0.8f, 0.1f, 0.1f, 1}));
    EXPECT_FLOAT_EQ(m->emissions[0], 0.2f);
    EXPECT_FLOAT_EQ(m->roughness[2], 0.5f);

    // A node mirrored by its own scale turns the triangle inside out once more.
    TinyStaticGlb mirrored;
    mirrored.json["nodes"][1]["scale"] = {-1, 1, 1};
    m = Mesh::FromGlb(mirrored.Bytes(), error);
    ASSERT_NE(m, nullptr) << error;
    EXPECT_FLOAT_EQ(m->positions[3], 1);
    EXPECT_EQ(m->indices, (std::vector<uint32_t>{0, 2, 1}));
    EXPECT_EQ(InsideOut(*m), 0);
}

TEST(StaticModel, RefusesWhatItCannotDraw) {
    struct Case {
        const char* what;
        std::function<void(Json&)> change;
        const char* reason;
    };
    const Case cases[] = {
        {"only a skinned mesh", [](Json& j) { j["nodes"][1]["skin"] = 0; j["skins"] = {{{"joints", {0}}}}; }, "no triangles outside a skin"},
        {"nodes in a loop", [](Json& j) { j["nodes"][1]["children"] = {0}; }, "not a tree"},
        {"a missing material", [](Json& j) { j["meshes"][0]["primitives"][0]["material"] = 3; }, "material that does not exist"},
        {"a missing mesh", [](Json& j) { j["nodes"][1]["mesh"] = 4; }, "not exist"},
        {"accessor past its buffer", [](Json& j) { j["accessors"][0]["count"] = 30; }, "runs past"},
        {"a corner that is not there", [](Json& j) { j["accessors"][0]["count"] = 2; j["accessors"][1]["count"] = 2; }, "vertex that does not exist"},
        {"lines, not triangles", [](Json& j) { j["meshes"][0]["primitives"][0]["mode"] = 1; }, "not triangles"},
    };
    for (const Case& c : cases) {
        TinyStaticGlb g;
        c.change(g.json);
        std::string error;
        EXPECT_EQ(Mesh::FromGlb(g.Bytes(), error), nullptr) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
    std::string error;
    EXPECT_EQ(Mesh::FromGlb({'n', 'o', 'p', 'e'}, error), nullptr);
    EXPECT_NE(error.find("not a glTF binary"), std::string::npos) << error;
}

TEST(StaticModel, EveryModelTheScenesNameLoadsAndFacesOutwards) {
    namespace fs = std::filesystem;
    const fs::path assets = GRUTH_ASSETS_DIR;
    std::set<std::string> named;
    std::function<void(const Json&)> walk = [&](const Json& o) {
        for (const Json& c : o.value("components", Json::array()))
            if (c.value("type", "") == "MeshRenderer" && c.contains("fields") && c["fields"].contains("Model"))
                named.insert(c["fields"]["Model"].get<std::string>());
        for (const Json& child : o.value("children", Json::array())) walk(child);
    };
    for (const auto& entry : fs::directory_iterator(assets / "scenes")) {
        std::ifstream in(entry.path());
        const Json scene = Json::parse(in);
        for (const Json& o : scene["objects"]) walk(o);
    }
    ASSERT_FALSE(named.empty());
    for (const std::string& file : named) {
        std::string error;
        auto m = Mesh::LoadGlb((assets / file).string(), error);
        ASSERT_NE(m, nullptr) << error;
        EXPECT_EQ(m->colors.size(), m->VertexCount() * 4) << file;
        // A phone draws the house's props every frame: each stays low in triangles.
        EXPECT_LE(m->indices.size() / 3, 2000u) << file;
        EXPECT_LE(InsideOut(*m) * 100, static_cast<int>(m->indices.size() / 3)) << file << " has faces turned inwards";
    }
}

TEST(MeshRenderer, RenderersOfOneModelShareItsMeshAndABrokenOneFallsBackToItsShape) {
    LogCapture logs;
    TestEngine env("");
    const std::string root = Assets::Root();
    Assets::SetRoot(GRUTH_ASSETS_DIR);
    auto* a = env.World().CreateGameObject("a")->AddComponent<MeshRenderer>();
    auto* b = env.World().CreateGameObject("b")->AddComponent<MeshRenderer>();
    auto* broken = env.World().CreateGameObject("broken")->AddComponent<MeshRenderer>();
    a->Model = b->Model = AssetPath("models/door_knob.glb");
    broken->Model = AssetPath("models/no_such_model.glb");
    broken->Shape = MeshRenderer::Primitive::Sphere;
    ASSERT_NE(a->GetMesh(), nullptr);
    EXPECT_EQ(a->GetMesh(), b->GetMesh());
    EXPECT_NE(a->GetMesh(), Mesh::Cube());
    EXPECT_EQ(broken->GetMesh(), Mesh::Sphere());
    EXPECT_TRUE(logs.Contains("no_such_model.glb"));
    Assets::SetRoot(root);
}

TEST(SkinnedModel, GruthsBodyFacesOutwards) {
    // Drawn inside out, the culling would show the far half of every part: the
    // head's back from within, its sockets and jaw gone.
    std::string error;
    auto g = SkinnedModel::Load(std::string(GRUTH_ASSETS_DIR) + "/models/gruth.glb", error);
    ASSERT_NE(g, nullptr) << error;
    Mesh m;
    for (const SkinnedModel::Vertex& v : g->vertices)
        m.AddVertex({v.position[0], v.position[1], v.position[2]}, {v.normal[0], v.normal[1], v.normal[2]}, 0, 0);
    m.indices = g->indices;
    EXPECT_LE(InsideOut(m) * 100, static_cast<int>(m.indices.size() / 3)) << "of " << m.indices.size() / 3 << " triangles";
}
