/*
 * Loads an image into an OpenGL texture with nearest filtering and clamped edges. Both
 * constructors and remake end in upload, which makes a new texture ID and needs a current context.
 */
#include "render/texture.h"

#include "render/decodedimage.h"
#include "render/glcall.h"

Texture::Texture(const std::string& path) : Texture(path, DecodedImage::load(path)) {}

Texture::Texture(const std::string& path, DecodedImage image)
    : GLObject(Kind::texture), filePath(path) {
    upload(image);
}

void Texture::remake() {
    upload(DecodedImage::load(filePath));
}

void Texture::upload(const DecodedImage& image) {
    localBuffer = image.pixels;
    width = image.width;
    height = image.height;
    fileChannels = image.fileChannels;
    guardedGLCall(glGenTextures(1, &rendererID));
    guardedGLCall(glBindTexture(GL_TEXTURE_2D, rendererID));
    // The default minifying filter reads mipmaps; with only level 0 uploaded, the texture would
    // count as incomplete.
    guardedGLCall(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST));
    guardedGLCall(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST));
    guardedGLCall(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE));
    guardedGLCall(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE));
    guardedGLCall(glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA,
                               GL_UNSIGNED_BYTE, localBuffer));
    guardedGLCall(glBindTexture(GL_TEXTURE_2D, rendererID));

    translucent = image.translucent;
    // The pixels belong to the decoded image, so the pointer is dropped before that image can go.
    localBuffer = nullptr;

    // Blending is context-wide state, not the texture's: it stays on for later draws.
    guardedGLCall(glEnable(GL_BLEND));
    guardedGLCall(glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
}

Texture::~Texture() {
    guardedGLCall(glDeleteTextures(1, &rendererID));
}

void Texture::bind(unsigned int slot) const {
    // The chosen unit stays active, so later texture binds land on it too.
    guardedGLCall(glActiveTexture(GL_TEXTURE0 + slot));
    guardedGLCall(glBindTexture(GL_TEXTURE_2D, rendererID));
}
