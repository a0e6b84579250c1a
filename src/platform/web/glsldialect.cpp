#include "platform/glsldialect.h"

namespace {

// Replaces the whole line that starts with `line` by `replacement`, if there is one.
void replaceLine(std::string& text, const std::string& line, const std::string& replacement) {
    size_t start = text.find(line);
    if (start == std::string::npos)
        return;
    size_t end = text.find('\n', start);
    text.replace(start, end == std::string::npos ? std::string::npos : end + 1 - start,
                 replacement);
}

} // namespace

// WebGL 2 takes GLSL ES 3.00, which has explicit attribute locations of its own and no default
// float precision in fragment shaders.
std::string platformShaderSource(const std::string& source) {
    std::string text = source;
    replaceLine(text, "#extension GL_ARB_explicit_attrib_location", "");
    replaceLine(text, "#version", "#version 300 es\nprecision highp float;\n");
    return text;
}
