#pragma once

#include <string>

struct ShaderSources {
    std::string vertexSource;
    std::string fragmentSource;
};

// Splits a two-stage shader file at its "#shader" marker lines and echoes every stage line
// unless told not to.
ShaderSources parseShaderFile(const std::string& path, bool echo = true);
