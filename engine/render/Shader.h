#pragma once
// A linked GLSL program. Sources are written once without a #version line:
// the desktop build prefixes "#version 330 core", a GLES build "#version 300 es",
// and nothing else differs.
#include <string>

#include "engine/render/Gl.h"

namespace engine {

class Shader {
public:
    Shader() = default;
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    static const char* VersionLine(bool gles) { return gles ? "#version 300 es\n" : "#version 330 core\n"; }
    // Compiles and links; on failure returns false with the driver's log in `error`.
    bool Build(const std::string& vertexBody, const std::string& fragmentBody, std::string& error);
    GLuint Id() const { return program; }
    GLint Uniform(const char* name) const { return glGetUniformLocation(program, name); }
    void Use() const { glUseProgram(program); }

private:
    GLuint program = 0;
};

}  // namespace engine
