#include "gldriver.h"

// Windows' opengl32.dll stays loaded for the whole process, and no leak checker runs there.
void keepGLDriverLoaded() {}

std::string glDriverPreload() {
    return {};
}
