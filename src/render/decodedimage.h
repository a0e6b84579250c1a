#pragma once

#include <string>

// The pixels of one PNG file as RGBA rows, bottom row first as GL takes them. Decoding needs no
// GL context, so it may run on any thread; a file that cannot be read gives an empty image.
class DecodedImage {
  public:
    static DecodedImage load(const std::string& path);

    DecodedImage() = default;
    ~DecodedImage();
    DecodedImage(const DecodedImage&) = delete;
    DecodedImage& operator=(const DecodedImage&) = delete;
    DecodedImage(DecodedImage&& other) noexcept;
    DecodedImage& operator=(DecodedImage&& other) noexcept;

    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    int fileChannels = 0;
    // Whether any pixel has an alpha below 255. Found while decoding, on the decoding thread,
    // as a full-screen picture takes a while to look through.
    bool translucent = false;

  private:
    bool anyPixelTranslucent() const;
};
