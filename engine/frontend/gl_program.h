#pragma once
#include <string>
#include <string_view>

#include <epoxy/gl.h>

namespace mq {

// A linked vertex + fragment program. Shader bodies are written without a version line and
// within what OpenGL ES 3.0 also accepts; the desktop header is added here.
class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // False with the compiler's log in `error`.
    bool Build(std::string_view name, std::string_view vertexBody, std::string_view fragmentBody,
               std::string& error);
    GLuint Id() const { return m_Id; }
    GLint Uniform(const char* name) const { return glGetUniformLocation(m_Id, name); }

private:
    GLuint m_Id = 0;
};

} // namespace mq
