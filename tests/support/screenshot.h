#pragma once

#include <glm/glm.hpp>

#include <functional>
#include <string>
#include <vector>

// A screenshot loaded from a PNG file, with the game's guiCamera units mapped onto its pixels.
class Screenshot {
  public:
    explicit Screenshot(const std::string& path);

    bool loaded() const { return width > 0; }
    // RGB at pixel (x, y), counted from the top-left corner.
    glm::ivec3 at(int x, int y) const;
    // The pixel under a point of the 20 x 10 unit box of guiCamera.
    glm::ivec2 toPixel(float guiX, float guiY) const;
    // How many pixels of the box (in guiCamera units) pass the test.
    int count(glm::vec2 centre, glm::vec2 size, const std::function<bool(glm::ivec3)>& test) const;

    int width = 0;
    int height = 0;

  private:
    std::vector<unsigned char> pixels;
};

// The colours of tests/support/screens.txt.
bool isLit(glm::ivec3 rgb);
bool isRed(glm::ivec3 rgb);
bool isWhite(glm::ivec3 rgb);
