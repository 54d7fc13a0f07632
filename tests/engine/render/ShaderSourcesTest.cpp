// Every shader body compiles as GLSL 3.30 core and as GLSL ES 3.00 with only
// the #version line changed (checked by the reference compiler, glslang).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/render/Shader.h"
#include "tests/engine/render/Processes.h"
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
        for (bool gles : {false, true}) {
            // The file name's extension tells glslang the stage.
            std::string file = tmp.File((gles ? "es-" : "core-") + entry.path().stem().string() + ext);
            std::ofstream(file) << engine::Shader::VersionLine(gles) << body.str();
            EXPECT_EQ(testing_support::Spawn({"glslangValidator", file}), 0) << entry.path() << (gles ? " as GLSL ES 3.00" : " as GLSL 3.30");
            ++checked;
        }
    }
    EXPECT_EQ(checked, 12);  // scene, shadow and UI programs, two stages each, two dialects
}

}  // namespace
