#pragma once

#include <cstdint>
#include <string>

class DecodedImage;

class Texture {
  public:
    explicit Texture(const std::string& path);
    // Uploads an image already decoded from `path`, on another thread perhaps.
    Texture(const std::string& path, DecodedImage image);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    void bind(unsigned int slot) const;

    uint32_t rendererID = 0;
    std::string filePath;
    unsigned char* localBuffer = nullptr;
    int width = 0;
    int height = 0;
    int fileChannels = 0;
    // Whether any pixel has an alpha below 255, so that drawing it needs blending.
    bool translucent = false;
};
