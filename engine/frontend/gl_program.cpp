/*
 * Compiles two shader bodies and links them into the program the object owns. Build needs a
 * current GL context and stops at the first failing stage, putting the program's name, the stage
 * and the driver's log into the error.
 */
#include "engine/frontend/gl_program.h"

#include <algorithm>
#include <vector>

namespace mq {
namespace {

constexpr std::string_view HEADER = "#version 330 core\nprecision highp float;\n";

GLuint Compile(GLenum kind, std::string_view body, std::string& log) {
    // The version line has to come before all other shader code, so bodies must not bring their
    // own.
    std::string source = std::string(HEADER) + std::string(body);
    const char* text = source.c_str();
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // The driver may report a log length of 0; one zeroed char still makes a valid empty
        // string.
        std::vector<char> buffer(static_cast<size_t>(std::max(length, 1)));
        glGetShaderInfoLog(shader, length, nullptr, buffer.data());
        log = buffer.data();
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

GlProgram::~GlProgram() {
    if (m_Id) glDeleteProgram(m_Id);
}

bool GlProgram::Build(std::string_view name, std::string_view vertexBody, std::string_view fragmentBody,
                      std::string& error) {
    std::string log;
    GLuint vs = Compile(GL_VERTEX_SHADER, vertexBody, log);
    if (!vs) {
        error = std::string(name) + " vertex shader: " + log;
        return false;
    }
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentBody, log);
    if (!fs) {
        // The vertex shader already compiled, so it must be freed on this path too.
        glDeleteShader(vs);
        error = std::string(name) + " fragment shader: " + log;
        return false;
    }
    m_Id = glCreateProgram();
    glAttachShader(m_Id, vs);
    glAttachShader(m_Id, fs);
    glLinkProgram(m_Id);
    // While attached, the shaders are only marked for deletion; they go when the program does.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(m_Id, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(m_Id, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> buffer(static_cast<size_t>(std::max(length, 1)));
        glGetProgramInfoLog(m_Id, length, nullptr, buffer.data());
        error = std::string(name) + " link: " + buffer.data();
        glDeleteProgram(m_Id);
        // Keeps the destructor from deleting the same program again.
        m_Id = 0;
        return false;
    }
    return true;
}

} // namespace mq
