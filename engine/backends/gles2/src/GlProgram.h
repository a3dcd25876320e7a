#pragma once
// One linked shader program with the renderer's fixed attribute slots.
#include <GLES2/gl2.h>

#include <string>

namespace engine {

enum GlAttribute : GLuint { kAttribPosition = 0, kAttribTexCoord = 1, kAttribColor = 2 };

class GlProgram {
  public:
    // Compiles and links; a failure is logged and leaves the program unusable (valid() false).
    GlProgram(const char* name, const char* vertexSource, const char* fragmentSource);
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    bool valid() const { return program_ != 0; }
    void use() const { glUseProgram(program_); }
    // Looked up once at link time; -1 where the program has no such uniform.
    GLint projectionUniform() const { return projection_; }
    GLint textureUniform() const { return texture_; }
    // The context that held it is gone: drop the handle without deleting it.
    void forget() { program_ = 0; }

  private:
    GLuint program_ = 0;
    GLint projection_ = -1;
    GLint texture_ = -1;
};

}  // namespace engine
