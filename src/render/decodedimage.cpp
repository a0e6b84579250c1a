/*
 * Decodes a PNG file with stb_image and notes whether the picture needs blending. One object at a
 * time owns the pixel buffer: moves swap it, and the destructor frees it.
 */
#include "render/decodedimage.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

#include <cstddef>
#include <utility>

DecodedImage DecodedImage::load(const std::string& path) {
    DecodedImage image;
    // Per thread: images are decoded on the main thread and on start-up's workers alike.
    stbi_set_flip_vertically_on_load_thread(1);
    // The final 4 forces four bytes per pixel; fileChannels still receives the file's own count,
    // such as 3.
    image.pixels = stbi_load(path.c_str(), &image.width, &image.height, &image.fileChannels, 4);
    if (!image.pixels) {
        image.width = 0;
        image.height = 0;
    }
    // After a failed load the size is 0 x 0, so this never reads the null pixels.
    image.translucent = image.anyPixelTranslucent();
    return image;
}

DecodedImage::~DecodedImage() {
    stbi_image_free(pixels);
}

// The members start out empty, so the swap leaves other empty.
DecodedImage::DecodedImage(DecodedImage&& other) noexcept {
    *this = std::move(other);
}

DecodedImage& DecodedImage::operator=(DecodedImage&& other) noexcept {
    std::swap(pixels, other.pixels);
    std::swap(width, other.width);
    std::swap(height, other.height);
    std::swap(fileChannels, other.fileChannels);
    std::swap(translucent, other.translucent);
    return *this;
}

bool DecodedImage::anyPixelTranslucent() const {
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (size_t i = 0; i < count; i++) {
        if (pixels[4 * i + 3] != 255)
            return true;
    }
    return false;
}
