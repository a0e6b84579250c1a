/*
 * Clears GL's error state before a guarded call and reads it afterwards.
 */
#include "render/glcall.h"

#include "platform/glerrors.h"

#include <iostream>

void clearGLErrors() {
    if (!glErrorsReadEachCall())
        return;
    // GL can hold several error flags and each read clears one, so this reads until none is left.
    while (glGetError() != GL_NO_ERROR) {
    }
}

bool reportGLError(const char* callText, const char* sourceFile) {
    if (!glErrorsReadEachCall())
        return true;
    GLenum error = glGetError();
    if (error == GL_NO_ERROR)
        return true;
    std::cout << "[OpenGL error]: " << callText << " in " << sourceFile
              << "   GL CODE: " << static_cast<unsigned>(error) << std::endl;
    return false;
}
