#pragma once

#include <string>

// A shader stage's text in the GLSL dialect this platform's GL takes. The shader files are
// written for OpenGL 3.2 core, which the desktop takes as it is (posix/glsldialect.cpp). The
// browser build takes web/glsldialect.cpp instead, which turns them into GLSL ES 3.00 for
// WebGL 2: its own version line with a default float precision, and no extension line.
std::string platformShaderSource(const std::string& source);
