// Every shader body compiles as GLSL 3.30 core and as GLSL ES 3.00 with only
// the #version line changed (checked by the reference compiler, glslang); the
// lit program also in the variants that leave out lights, shadows or texture.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/ScenePrograms.h"
#include "engine/render/Shader.h"
#include "tests/support/Processes.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(ShaderSources, CompileForDesktopAndPhones) {
    if (!testing_support::OnPath("glslangValidator")) GTEST_SKIP() << "glslang-tools is not installed";
    testing_support::TempFolder tmp;
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(GRUTH_ASSETS_DIR) + "/render")) {
        std::string ext = entry.path().extension().string();
        if (ext != ".vert" && ext != ".frag") continue;
        std::ifstream in(entry.path());
        std::stringstream body;
        body << in.rdbuf();
        using Key = engine::ScenePrograms::Key;
        using Shadow = engine::ScenePrograms::ShadowMode;
        std::vector<std::string> variants{""};
        if (entry.path().stem() == "scene")
            for (Key key : {Key{0, Shadow::None, false}, Key{3, Shadow::Hard, false, 1, 2, 1}, Key{8, Shadow::Filtered, true},
                            Key{4, Shadow::Filtered, false, 2, 1, 1, true}, Key{6, Shadow::Hard, true, 1, 1, 1, false, true}})
                variants.push_back(engine::ScenePrograms::Defines(key));
        if (entry.path().stem() == "shadow") variants.push_back("#define SKINNED 1\n");
        for (size_t v = 0; v < variants.size(); ++v)
            for (bool gles : {false, true}) {
                // The file name's extension tells glslang the stage.
                std::string file = tmp.File((gles ? "es-" : "core-") + std::to_string(v) + entry.path().stem().string() + ext);
                std::ofstream(file) << engine::Shader::VersionLine(gles) << variants[v] << body.str();
                EXPECT_EQ(testing_support::Spawn({"glslangValidator", file}), 0)
                    << entry.path() << (gles ? " as GLSL ES 3.00" : " as GLSL 3.30") << "\n" << variants[v];
                ++checked;
            }
    }
    // scene (six variants), shadow (two), decal, UI and edge smoothing programs, two stages each, and the
    // stretching pass's fragment stage (it shares the smoothing pass's vertex stage), two dialects
    EXPECT_EQ(checked, 46);
}

}  // namespace
