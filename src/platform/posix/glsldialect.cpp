/*
 * Hands the shader source back as an unchanged copy, `#version` line included.
 */
#include "platform/glsldialect.h"

std::string platformShaderSource(const std::string& source) {
    return source;
}
