#pragma once

#include "render/globject.h"

#include <cstdint>
#include <string>

class DecodedImage;

class Texture : public GLObject {
  public:
    explicit Texture(const std::string& path);
    // Uploads an image already decoded from `path`, on another thread perhaps.
    Texture(const std::string& path, DecodedImage image);
    ~Texture() override;

    void bind(unsigned int slot) const;
    // Decodes its file again: the game's files are at hand (the browser's are in memory), and
    // the pixels are not kept meanwhile.
    void remake() override;

    uint32_t rendererID = 0;
    std::string filePath;
    unsigned char* localBuffer = nullptr;
    int width = 0;
    int height = 0;
    int fileChannels = 0;
    // Whether any pixel has an alpha below 255, so that drawing it needs blending.
    bool translucent = false;

  private:
    void upload(const DecodedImage& image);
};
