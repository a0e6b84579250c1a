// The desktop's shader dialect; the browser build has its own in src/web/glsldialect.cpp.
#include "render/glsldialect.h"

std::string platformShaderSource(const std::string& source) {
    return source;
}
