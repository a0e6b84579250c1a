#include "render/decodedimage.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

uint32_t bigEndian(const unsigned char* bytes) {
    return static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
           static_cast<uint32_t>(bytes[2]) << 8 | static_cast<uint32_t>(bytes[3]);
}

// Whether every chunk up to the end marker lies within the file: the decoder sets aside the
// room a chunk of pixel data claims before it reads it.
bool chunksWithinFile(std::FILE* file) {
    if (std::fseek(file, 0, SEEK_END) != 0)
        return false;
    const int64_t size = std::ftell(file);
    int64_t at = 8; // past the signature
    unsigned char header[8];
    while (std::fseek(file, static_cast<long>(at), SEEK_SET) == 0 &&
           std::fread(header, 1, 8, file) == 8) {
        const int64_t length = bigEndian(header);
        if (length > size - at - 8)
            return false;
        if (std::memcmp(header + 4, "IEND", 4) == 0)
            return true;
        at += 12 + length; // length, type, data and check sum
    }
    return false;
}

// Whether the header gives a size the game takes and the chunks lie within the file, which
// bounds what decoding costs by what the game could use and what the file holds.
bool worthDecoding(std::FILE* file) {
    int width = 0, height = 0, channels = 0;
    const bool fits = stbi_info_from_file(file, &width, &height, &channels) &&
                      width <= DecodedImage::mostSide && height <= DecodedImage::mostSide;
    const bool whole = fits && chunksWithinFile(file);
    std::rewind(file);
    return whole;
}

} // namespace

DecodedImage DecodedImage::load(const std::string& path) {
    DecodedImage image;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return image;
    if (worthDecoding(file)) {
        // Per thread: images are decoded on the main thread and on start-up's workers alike.
        stbi_set_flip_vertically_on_load_thread(1);
        image.pixels =
            stbi_load_from_file(file, &image.width, &image.height, &image.fileChannels, 4);
    }
    std::fclose(file);
    if (!image.pixels) {
        image.width = 0;
        image.height = 0;
    }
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
