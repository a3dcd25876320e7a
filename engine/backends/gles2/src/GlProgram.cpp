/*
 * Builds a GL ES 2 program from two source strings and owns its handle. The constructor compiles
 * both stages, fixes the attribute slots, links, and looks up the uniforms; a failure on the way
 * is logged and leaves program_ at 0. A GL context must be current during construction, and during
 * destruction while a handle is held.
 */
#include "GlProgram.h"

#include <vector>

#include "engine/Log.h"

namespace engine {

namespace {

std::string infoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // GL counts the terminating null in the length, so 1 means an empty log.
    if (length <= 1)
        return {};
    std::vector<char> text(static_cast<size_t>(length));
    if (isProgram)
        glGetProgramInfoLog(object, length, nullptr, text.data());
    else
        glGetShaderInfoLog(object, length, nullptr, text.data());
    return std::string(text.data());
}

GLuint compile(const char* name, GLenum kind, const char* source) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        log("gles2: %s %s shader does not compile: %s", name,
            kind == GL_VERTEX_SHADER ? "vertex" : "fragment", infoLog(shader, false).c_str());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GlProgram::GlProgram(const char* name, const char* vertexSource, const char* fragmentSource) {
    GLuint vs = compile(name, GL_VERTEX_SHADER, vertexSource);
    // Compiled even if the vertex stage failed, so that one run logs the errors of both.
    GLuint fs = compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    if (vs && fs) {
        GLuint program = glCreateProgram();
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        // Slots take effect only at link time, so they are bound before glLinkProgram; otherwise
        // GL would pick its own numbers and they need not match GlAttribute.
        glBindAttribLocation(program, kAttribPosition, "a_position");
        glBindAttribLocation(program, kAttribTexCoord, "a_texCoord");
        glBindAttribLocation(program, kAttribColor, "a_color");
        glLinkProgram(program);
        GLint ok = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (ok) {
            program_ = program;
            projection_ = glGetUniformLocation(program, "u_projection");
            texture_ = glGetUniformLocation(program, "u_texture");
        } else {
            log("gles2: %s program does not link: %s", name, infoLog(program, true).c_str());
            glDeleteProgram(program);
        }
    }
    // GL keeps an attached shader until its program is deleted, so the linked program does not
    // need these handles.
    if (vs)
        glDeleteShader(vs);
    if (fs)
        glDeleteShader(fs);
}

GlProgram::~GlProgram() {
    if (program_)
        glDeleteProgram(program_);
}

}  // namespace engine
