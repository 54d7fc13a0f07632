/*
 * Turns a pair of GLSL sources into a linked GL program. Build compiles the vertex stage, then the
 * fragment stage, and links them; the first step to fail ends it with the driver's log in `error`.
 * A GL context must be current throughout, the destructor included.
 */
#include "engine/render/Shader.h"

#include <vector>

namespace engine {
namespace {
#ifdef __EMSCRIPTEN__
constexpr bool Gles = true;  // WebGL2
#else
constexpr bool Gles = false;
#endif

GLuint Compile(GLenum kind, const std::string& body, std::string& error) {
    std::string source = std::string(Shader::VersionLine(Gles)) + body;
    GLuint s = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // With an empty log (length 0) the single zeroed char still ends the string.
        std::vector<char> log(static_cast<size_t>(len > 1 ? len : 1));
        glGetShaderInfoLog(s, len, nullptr, log.data());
        error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

Shader::~Shader() {
    if (program) glDeleteProgram(program);
}

bool Shader::Build(const std::string& vs, const std::string& fs, std::string& error) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
    if (!v) return false;
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
    if (!f) {
        glDeleteShader(v);
        return false;
    }
    program = glCreateProgram();
    glAttachShader(program, v);
    glAttachShader(program, f);
    glLinkProgram(program);
    // Still attached, the shaders are only marked here and go when the program is deleted.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        error = std::string("link: ") + log;
        glDeleteProgram(program);
        // Back to 0, so the destructor does not delete it again.
        program = 0;
        return false;
    }
    return true;
}

}  // namespace engine
