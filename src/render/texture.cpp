#include "render/texture.h"

#include "render/glcall.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

#include <cstddef>

namespace {

bool anyAlphaBelowOpaque(const unsigned char* pixels, int width, int height) {
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (size_t i = 0; i < count; i++) {
        if (pixels[4 * i + 3] != 255)
            return true;
    }
    return false;
}

} // namespace

Texture::Texture(const std::string& path) : filePath(path) {
    stbi_set_flip_vertically_on_load(1);
    localBuffer = stbi_load(path.c_str(), &width, &height, &fileChannels, 4);
    if (!localBuffer) {
        width = 0;
        height = 0;
    }

    guardedGLCall(glGenTextures(1, &rendererID));
    guardedGLCall(glBindTexture(GL_TEXTURE_2D, rendererID));
    guardedGLCall(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST));
    guardedGLCall(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST));
    guardedGLCall(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE));
    guardedGLCall(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE));
    guardedGLCall(glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA,
                               GL_UNSIGNED_BYTE, localBuffer));
    guardedGLCall(glBindTexture(GL_TEXTURE_2D, rendererID));

    if (localBuffer) {
        translucent = anyAlphaBelowOpaque(localBuffer, width, height);
        stbi_image_free(localBuffer);
        localBuffer = nullptr;
    }

    guardedGLCall(glEnable(GL_BLEND));
    guardedGLCall(glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
}

Texture::~Texture() {
    guardedGLCall(glDeleteTextures(1, &rendererID));
}

void Texture::bind(unsigned int slot) const {
    guardedGLCall(glActiveTexture(GL_TEXTURE0 + slot));
    guardedGLCall(glBindTexture(GL_TEXTURE_2D, rendererID));
}
