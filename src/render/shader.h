/*
 * Declares a GL program built from one file that holds both its stages, along with a cache of its
 * uniform locations.
 */
#pragma once

#include "render/globject.h"
#include "render/shaderfile.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <unordered_map>

class Shader : public GLObject {
  public:
    // Needs a current GL context, as remake and the destructor do.
    explicit Shader(const std::string& path);
    ~Shader() override;

    void bind() const;
    void unbind() const;

    int getUniformLocation(const std::string& name);
    void setUniform1i(const std::string& name, int value);
    void setUniform3f(const std::string& name, const float& v0, const float& v1, const float& v2);
    void setUniform3f(const std::string& name, const float values[3]);
    void setUniformMat4f(const std::string& name, const glm::mat4& matrix);
    // Built again from its file, without the echo, and with its uniform locations forgotten:
    // they were the lost program's.
    void remake() override;

    // Kept for remake, which reads the file again, so the file must stay in place while the game
    // runs.
    std::string filePath;
    uint32_t rendererID = 0;
    // Valid only for the program now in rendererID; a name that program lacks maps to -1.
    std::unordered_map<std::string, int> uniformLocationCache;

  private:
    static unsigned int buildProgram(const ShaderSources& sources);
    static unsigned int compileShader(unsigned int type, const std::string& source);
};
