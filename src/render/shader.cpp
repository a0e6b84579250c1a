/*
 * Turns a shader file into a GL program and sets its uniforms by name. The constructor and remake
 * both pass the parsed file to buildProgram, which has compileShader make each stage. The uniform
 * setters look their locations up through a cache that lasts until the next remake.
 */
#include "render/shader.h"

#include "platform/glsldialect.h"
#include "render/glcall.h"
#include "render/shaderfile.h"

#include <iostream>
#include <vector>

Shader::Shader(const std::string& path) : GLObject(Kind::shader), filePath(path) {
    rendererID = buildProgram(parseShaderFile(path));
}

void Shader::remake() {
    uniformLocationCache.clear();
    rendererID = buildProgram(parseShaderFile(filePath, false));
}

unsigned int Shader::buildProgram(const ShaderSources& sources) {
    unsigned int program = glCreateProgram();
    unsigned int vs = compileShader(GL_VERTEX_SHADER, sources.vertexSource);
    unsigned int fs = compileShader(GL_FRAGMENT_SHADER, sources.fragmentSource);
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glValidateProgram(program);
    // The stages are attached, so this only marks them: GL frees them once the program is deleted
    // too.
    glDeleteShader(vs);
    glDeleteShader(fs);
    return program;
}

Shader::~Shader() {
    guardedGLCall(glDeleteProgram(rendererID));
    std::cout << "Deleted shader: " << rendererID << std::endl;
}

unsigned int Shader::compileShader(unsigned int type, const std::string& source) {
    unsigned int id = glCreateShader(type);
    // Held in a local because text points into it until glShaderSource has copied the characters.
    const std::string platformSource = platformShaderSource(source);
    const char* text = platformSource.c_str();
    glShaderSource(id, 1, &text, nullptr);
    glCompileShader(id);

    int status = GL_FALSE;
    glGetShaderiv(id, GL_COMPILE_STATUS, &status);
    if (status == GL_TRUE)
        return id;

    int length = 0;
    glGetShaderiv(id, GL_INFO_LOG_LENGTH, &length);
    // At least one zero character, so that printing log.data() stays valid when GL reports a log
    // length of 0.
    std::vector<char> log(length > 0 ? length : 1, '\0');
    glGetShaderInfoLog(id, static_cast<GLsizei>(log.size()), nullptr, log.data());
    std::cout << "Failed to compile "
              << (type == GL_VERTEX_SHADER ? "vertex shader" : "fragment shader") << '\n'
              << log.data() << std::endl;
    glDeleteShader(id);
    return 0;
}

void Shader::bind() const {
    guardedGLCall(glUseProgram(rendererID));
}

void Shader::unbind() const {
    guardedGLCall(glUseProgram(0));
}

int Shader::getUniformLocation(const std::string& name) {
    auto cached = uniformLocationCache.find(name);
    if (cached != uniformLocationCache.end())
        return cached->second;
    guardedGLCall(int location = glGetUniformLocation(rendererID, name.c_str()));
    if (location == -1)
        std::cout << "Warning: uniform " << name << " doesn't exist" << std::endl;
    // A missing name is stored as -1 too, so its warning is printed once, not at each set; GL
    // ignores a value sent to location -1.
    uniformLocationCache[name] = location;
    return location;
}

void Shader::setUniform1i(const std::string& name, int value) {
    // glUniform calls write to the program in use, so this one must be bound first. Afterwards no
    // program is bound, whatever was bound before, so a caller must bind again before drawing.
    bind();
    guardedGLCall(glUniform1i(getUniformLocation(name), value));
    unbind();
}

void Shader::setUniform3f(const std::string& name, const float& v0, const float& v1,
                          const float& v2) {
    bind();
    guardedGLCall(glUniform3f(getUniformLocation(name), v0, v1, v2));
    unbind();
}

void Shader::setUniform3f(const std::string& name, const float values[3]) {
    bind();
    guardedGLCall(glUniform3f(getUniformLocation(name), values[0], values[1], values[2]));
    unbind();
}

void Shader::setUniformMat4f(const std::string& name, const glm::mat4& matrix) {
    bind();
    // GL_FALSE means no transposing: glm stores a matrix column by column, as GL expects it.
    guardedGLCall(glUniformMatrix4fv(getUniformLocation(name), 1, GL_FALSE, &matrix[0][0]));
    unbind();
}
