#pragma once

#include <cstdint>
#include <string>

class Texture {
  public:
    explicit Texture(const std::string& path);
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
