#pragma once

#include <string>

// The pixels of one PNG file as RGBA rows, bottom row first as GL takes them. Decoding needs no
// GL context, so it may run on any thread; a file that cannot be read gives an empty image.
class DecodedImage {
  public:
    // The longest side of an image the game takes. Its largest is the 1920 x 1080 background
    // drawn over the whole window; 4096 holds a picture for a 4K screen, and a texture of that
    // size is one every GL driver and browser the game runs on takes (GL 3.2 promises 1024 and
    // WebGL 2 2048, llvmpipe takes 16384). A larger image is refused from its header, before the
    // decoder sets aside the room its pixels would take.
    static constexpr int mostSide = 4096;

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
