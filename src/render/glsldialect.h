#pragma once

#include <string>

// A shader stage's text in the GLSL dialect this platform's GL takes. The shader files are
// written for OpenGL 3.2 core; the browser build's definition (src/web/) turns them into
// GLSL ES 3.00 for WebGL 2.
std::string platformShaderSource(const std::string& source);
