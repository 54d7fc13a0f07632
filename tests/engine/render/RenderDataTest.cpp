// What the renderer works from, without a GPU: the quality table, the camera's
// conventions, primitive meshes and mesh data, UTF-8 text and its line breaks.
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/FaceLights.h"
#include "engine/render/FontAtlas.h"
#include "engine/render/Mesh.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Utf8.h"
#include "tests/support/TestSupport.h"

using namespace engine;
using testing_support::FixturePath;
using testing_support::TestEngine;

namespace {

// Restores the game's own table after a test replaced it.
struct GameQualityTable {
    // Runs on each way out of a test, also the early return of a failed ASSERT, so the table
    // shared through the static calls is back before the next test reads it. A failed reload is
    // not reported here.
    ~GameQualityTable() {
        std::string error;
        QualitySettings::Load(QualitySettings::DefaultFile(), error);
    }
};

TEST(QualitySettings, GameTableGrowsInCostLevelByLevel) {
    GameQualityTable restore;
    std::string error;
    ASSERT_TRUE(QualitySettings::Load(QualitySettings::DefaultFile(), error)) << error;
    ASSERT_GE(QualitySettings::Count(), 3);
    // Flattens a level into numbers so that two levels can be compared knob by knob. Switches
    // become 0 or 1, and the order matters: the check after the loop reads index 3, the shadows.
    auto cost = [](const RenderQualityLevel& q) {
        return std::vector<float>{q.renderScale, static_cast<float>(q.msaa), static_cast<float>(q.maxLights),
                                  q.shadows ? 1.0f : 0.0f, static_cast<float>(q.shadowMapSize), q.shadowFilter ? 1.0f : 0.0f,
                                  static_cast<float>(q.textureFilter), static_cast<float>(q.anisotropy), static_cast<float>(q.specularLights),
                                  q.normalMaps ? 1.0f : 0.0f};
    };
    for (int i = 1; i < QualitySettings::Count(); ++i) {
        // Current() follows the selected level, so each level has to be selected before it is
        // read. The cost is copied into its own vector, which the next selection leaves alone.
        QualitySettings::SetQualityLevel(i - 1);
        auto lower = cost(QualitySettings::Current());
        QualitySettings::SetQualityLevel(i);
        auto higher = cost(QualitySettings::Current());
        for (size_t k = 0; k < lower.size(); ++k) EXPECT_LE(lower[k], higher[k]) << "level " << i << " knob " << k;
        // The knob checks accept equal values, so two identical levels would pass them; this one
        // demands that at least one knob rises.
        EXPECT_NE(lower, higher) << "level " << i << " costs the same as the one below";
    }
    // The loop ends with the last level selected, so Current() is the top one here.
    EXPECT_FALSE(cost(QualitySettings::Current())[3] == 0) << "the top level has shadows";
}

TEST(QualitySettings, LevelsClampAndHaveNames) {
    GameQualityTable restore;
    std::string error;
    ASSERT_TRUE(QualitySettings::Parse(R"({"levels": [{"name": "Low"}, {"name": "High", "msaa": 4}], "default": 1})", error)) << error;
    // Indices count from 0, so the table's default of 1 selects "High" as soon as it is parsed.
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
    EXPECT_EQ(QualitySettings::Names(), (std::vector<std::string>{"Low", "High"}));
    // Two levels leave 0 and 1 as valid indices: 7 comes down to 1, and -3 below comes up to 0.
    QualitySettings::SetQualityLevel(7);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
    QualitySettings::SetQualityLevel(-3, false);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    EXPECT_EQ(QualitySettings::Current().name, "Low");
}

TEST(QualitySettings, BrokenTableIsRefusedAndTheOldOneKept) {
    GameQualityTable restore;
    std::string error;
    // The table to be kept has a level name that none of the broken ones use, so a refused table
    // that leaked through would show in Names().
    ASSERT_TRUE(QualitySettings::Parse(R"({"levels": [{"name": "Only"}]})", error));
    struct Case {
        const char* text;
        const char* reason;
    } cases[] = {
        {R"({"levels": []})", "'levels' must be a non-empty list"},
        {R"({"levels": [{"name": "A", "msaa": 3}]})", "level 0: bad value for 'msaa': 3"},
        {R"({"levels": [{"name": "A", "renderScale": 0}]})", "bad value for 'renderScale'"},
        {R"({"levels": [{"name": "A", "shadows": true}]})", "has shadows but no shadowMapSize"},
        {R"({"levels": [{"msaa": 2}]})", "a level needs a name"},
        {R"({"levels": [{"name": "A", "bloom": true}]})", "unknown key 'bloom'"},
        {R"({"levels": [{"name": "A", "textureFilter": "bicubic"}]})", "bad value for 'textureFilter'"},
        {R"({"levels": [{"name": "A", "anisotropy": 0}]})", "bad value for 'anisotropy'"},
        {R"({"levels": [{"name": "A", "specularLights": 9}]})", "bad value for 'specularLights'"},
        {R"({"levels": [{"name": "A", "normalMaps": 1}]})", "bad value for 'normalMaps'"},
        {R"({"levels": [{"name": "A", "edgeSmoothing": 1}]})", "bad value for 'edgeSmoothing'"},
        {R"({"levels": [{"name": "A"}], "default": 4})", "'default' must be the index of a level"},
        {"[1, 2", "not a JSON object"},
    };
    // The kept table is checked after each refusal, not once at the end, so a failure points at
    // the text that caused it. Only a part of each message is compared, which leaves its wording
    // free around the reason.
    for (const Case& c : cases) {
        EXPECT_FALSE(QualitySettings::Parse(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(QualitySettings::Names(), (std::vector<std::string>{"Only"}));
    }
}

TEST(Camera, LooksDownItsForwardWithTheRightHandedness) {
    TestEngine env(FixturePath("render"));
    GameObject* go = env.World().CreateGameObject("Eye");
    go->GetTransform().SetPosition({1, 2, 3});
    go->GetTransform().SetEulerAngles({0, 90, 0});  // a right turn: forward is now +X
    auto* cam = go->AddComponent<Camera>();
    cam->SetNearClipPlane(0.5f);
    cam->SetFarClipPlane(50);
    EXPECT_EQ(Camera::Main(), cam);
    float v[16], p[16];
    cam->ViewMatrix(v);
    cam->ProjectionMatrix(16.0f / 9, p);
    // The matrices are read column by column and applied right to left: a world point goes through
    // the view first, then through the projection.
    glm::mat4 vp = glm::make_mat4(p) * glm::make_mat4(v);
    // Divides by w to reach screen space, where x and y run from -1 to 1. It suits points in front
    // of the camera only; for one behind, the division would hide the sign of w.
    auto ndc = [&](Vector3 w) {
        glm::vec4 c = vp * glm::vec4(w.x, w.y, w.z, 1);
        return glm::vec3(c) / c.w;
    };
    // Ten units along +X from the eye at (1, 2, 3), so it must land in the middle of the screen
    // and between the two clip planes.
    glm::vec3 ahead = ndc({11, 2, 3});
    EXPECT_NEAR(ahead.x, 0, 1e-4);
    EXPECT_NEAR(ahead.y, 0, 1e-4);
    EXPECT_GT(ahead.z, -1);
    EXPECT_LT(ahead.z, 1);
    EXPECT_GT(ndc({11, 2, 1}).x, 0) << "the camera's right (-Z after the turn) is on the right of the screen";
    EXPECT_GT(ndc({11, 4, 3}).y, 0) << "up is up";
    // The eye's x of 1 plus the far distance of 50 gives 51, where depth reaches 1.
    EXPECT_NEAR(ndc({51, 2, 3}).z, 1, 0.05) << "the far clip plane at 50";
    // Ten units behind the eye, 1 - 10 = -9. It is left undivided because the sign of w is what
    // tells it apart.
    glm::vec4 behind = vp * glm::vec4(-9, 2, 3, 1);
    EXPECT_LT(behind.w, 0) << "behind the camera is clipped";

    // One check after the loop is enough: an accepted bad value could only be replaced by another
    // bad one, never by 50.
    for (float bad : {-1.0f, 0.0f, std::nanf("")}) cam->SetFarClipPlane(bad);
    EXPECT_EQ(cam->FarClipPlane(), 50);
    cam->SetFarClipPlane(0.1f);  // never in front of the near plane
    EXPECT_GT(cam->FarClipPlane(), cam->NearClipPlane());
    go->SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
}

TEST(Mesh, PrimitivesWindCounterClockwiseSeenFromOutside) {
    for (auto mesh : {Mesh::Cube(), Mesh::Sphere(), Mesh::Capsule(), Mesh::Plane(), Mesh::Quad()}) {
        ASSERT_EQ(mesh->indices.size() % 3, 0u);
        ASSERT_EQ(mesh->normals.size(), mesh->positions.size());
        auto at = [&](uint32_t i, const std::vector<float>& v) { return Vector3{v[i * 3], v[i * 3 + 1], v[i * 3 + 2]}; };
        int wrong = 0, degenerate = 0;
        for (size_t t = 0; t < mesh->indices.size(); t += 3) {
            uint32_t a = mesh->indices[t], b = mesh->indices[t + 1], c = mesh->indices[t + 2];
            // The edge to c comes first because the engine's frame is left-handed. With a =
            // (0,0,0), b = (0,1,0) and c = (1,0,0) the product is (0,0,1), the side from which the
            // triangle winds counter-clockwise.
            Vector3 out = Vector3::Cross(at(c, mesh->positions) - at(a, mesh->positions), at(b, mesh->positions) - at(a, mesh->positions));
            // A triangle with two corners in one place has no direction; its product is about zero
            // and would be counted as wrong below.
            if (out.SqrMagnitude() < 1e-12f) {
                ++degenerate;  // the poles of round bodies
                continue;
            }
            // The sum of the corner normals stands for the outward direction, since on a round
            // body a single corner's normal leans away from the face.
            if (Vector3::Dot(out, at(a, mesh->normals) + at(b, mesh->normals) + at(c, mesh->normals)) <= 0) ++wrong;
        }
        EXPECT_EQ(wrong, 0);
        // Without this, a mesh made of nothing but collapsed triangles would pass with no wrong
        // ones.
        EXPECT_LT(degenerate, static_cast<int>(mesh->indices.size() / 3));
    }
}

TEST(Mesh, DataIsCheckedAndNormalsComputedWhereMissing) {
    std::string error;
    auto tri = Mesh::FromJson(Json::parse(R"({"positions": [0,0,0, 0,1,0, 1,0,0], "indices": [0, 1, 2]})"), error);
    ASSERT_NE(tri, nullptr) << error;
    EXPECT_EQ(tri->VertexCount(), 3u);
    // Index 2 is the z of the first vertex's normal, computed from the winding because the input
    // gives no normals.
    EXPECT_NEAR(tri->normals[2], 1, 1e-5) << "counter-clockwise seen from +Z: it faces +Z";
    // The input has no texture coordinates either, yet the mesh holds two for each of its 3
    // vertices.
    EXPECT_EQ(tri->uvs.size(), 6u);
    struct Case {
        const char* json;
        const char* reason;
    } cases[] = {
        {R"({"indices": [0, 1, 2]})", "needs 'positions'"},
        {R"({"positions": [0, 0], "indices": []})", "groups of 3"},
        {R"({"positions": [0,0,0, 1,0,0, 0,1,0], "indices": [0, 1, 3]})", "names a vertex that does not exist"},
        {R"({"positions": [0,0,0, 1,0,0, 0,1,0], "indices": [0, 1]})", "three per triangle"},
        {R"({"positions": [0,0,0, 1,0,0, 0,1,0], "normals": [0,0,1], "indices": [0, 1, 2]})", "one entry per position"},
        {R"({"positions": [0,0,0, 1,"x",0, 0,1,0], "indices": [0, 1, 2]})", "not a number"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Mesh::FromJson(Json::parse(c.json), error), nullptr) << c.json;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    EXPECT_EQ(Mesh::Load(FixturePath("render/none.json"), error), nullptr);
    EXPECT_NE(error.find("cannot open"), std::string::npos);
}

// Boxes and quads are lit face by face; a rounded mesh, or one whose corner
// normals are not its faces' own, stays whole. Every triangle lands in exactly one patch.
TEST(Mesh, SplitsIntoFlatFacesOnlyWhereItIsFlat) {
    // A copy, so that tilting its normals leaves the mesh it came from unchanged.
    Mesh smoothQuad = *Mesh::Quad();
    for (size_t i = 0; i < smoothQuad.normals.size(); i += 3) smoothQuad.normals[i] += 0.3f;  // tilted corner normals
    struct Case {
        const char* name;
        const Mesh& mesh;
        size_t patches;
        bool flat;
    } cases[] = {{"cube", *Mesh::Cube(), 6, true},
                 {"quad", *Mesh::Quad(), 1, true},
                 {"sphere", *Mesh::Sphere(), 1, false},
                 {"quad with tilted normals", smoothQuad, 1, false}};
    for (const Case& c : cases) {
        auto patches = engine::FaceLights::Split(c.mesh);
        ASSERT_EQ(patches.size(), c.patches) << c.name;
        // Adds up the indices of all patches: a lost triangle makes the sum too small, a doubled
        // one too large.
        size_t indices = 0;
        for (const auto& patch : patches) {
            EXPECT_EQ(patch.flat, c.flat) << c.name;
            EXPECT_GT(patch.radius, 0) << c.name;
            indices += patch.indices.size();
        }
        EXPECT_EQ(indices, c.mesh.indices.size()) << c.name;
    }
    // A cube's faces point out, one along each axis each way, and their planes pass through the faces.
    for (const auto& patch : engine::FaceLights::Split(*Mesh::Cube())) {
        EXPECT_NEAR(glm::length(patch.normal), 1.0f, 1e-5f);
        // For the face towards +X the centre is (0.5, 0, 0) and the normal (1, 0, 0), which gives
        // 0.5. A normal pointing inwards would give -0.5.
        EXPECT_NEAR(glm::dot(patch.center, patch.normal), 0.5f, 1e-5f) << "the face's centre is half a unit out along its normal";
    }
}

// The first case joins two literals because a hex escape would otherwise swallow the digits after
// it. Its bytes EF BF A0 carry the bits F, 3F and 20, which make 0xFFE0. In the broken sequences
// each rejected byte yields its own 0xFFFD, and decoding goes on with the next byte.
TEST(Text, Utf8DecodesAndReplacesBrokenSequences) {
    struct Case {
        const char* bytes;
        std::vector<uint32_t> expect;
    } cases[] = {
        {"\xEF\xBF\xA0" "25", {0xFFE0, '2', '5'}},
        {"a\xC3\xA9\xF0\x9F\x98\x80", {'a', 0xE9, 0x1F600}},
        {"\xC3", {0xFFFD}},                       // cut short
        {"\xC0\xAF!", {0xFFFD, 0xFFFD, '!'}},     // an overlong '/'
        {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},  // a surrogate
        {"\xFFx", {0xFFFD, 'x'}},
    };
    std::vector<uint32_t> out;
    for (const Case& c : cases) {
        // The vector is reused from case to case, so the decoder has to replace its contents, not
        // append to them.
        DecodeUtf8(c.bytes, out);
        EXPECT_EQ(out, c.expect) << c.bytes;
    }
}

TEST(Text, FontShowsTheMoneySignAndWrapsAtSpaces) {
    std::string error;
    auto face = FontFace::Load(std::string(GRUTH_ASSETS_DIR) + "/fonts/DejaVuSans.ttf", error);
    ASSERT_NE(face, nullptr) << error;
    FontAtlas font(face, 32);
    // The replacement character is fetched as a control: a money sign that merely fell back to the
    // missing glyph would share its place in the atlas.
    Glyph money = font.Get(0xFFE0), cent = font.Get(0xA2), missing = font.Get(0xFFFD);
    EXPECT_GT(money.width, 0);
    EXPECT_EQ(money.advance, cent.advance) << "the full-width cent falls back to its narrow form";
    EXPECT_EQ(money.u0, cent.u0);
    EXPECT_NE(money.u0, missing.u0);

    std::vector<uint32_t> text;
    DecodeUtf8("find the key\nrun", text);
    std::vector<TextLine> lines;
    // The limit is far wider than the text, so only the newline breaks it, and the first line's
    // width is that of "find the key".
    LayoutLines(font, text, 1e6f, lines);
    ASSERT_EQ(lines.size(), 2u);
    float wide = lines[0].width;
    LayoutLines(font, text, wide * 0.8f, lines);  // "find the" fits, "key" moves down
    ASSERT_EQ(lines.size(), 3u);
    // Lines are half-open ranges of code points: "find the" is 0 to 8, the space at 8 belongs to
    // no line, and "key" is 9 to 12, where the newline stands.
    EXPECT_EQ(lines[0].begin, 0u);
    EXPECT_EQ(lines[0].end, 8u);
    EXPECT_EQ(lines[1].begin, 9u);
    EXPECT_EQ(lines[1].end, 12u);
    EXPECT_LT(lines[0].width, wide * 0.8f);
    LayoutLines(font, text, 1, lines);  // narrower than any word: one word a line, none split
    EXPECT_EQ(lines.size(), 4u);
    EXPECT_EQ(FontFace::Load("/nonexistent.ttf", error), nullptr);
}

}  // namespace
