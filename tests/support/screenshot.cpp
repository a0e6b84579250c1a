/*
 * Decodes an image into RGB rows, top row first, and counts the pixels of a box given in gui units
 * that pass a test. The colour tests ask the shared screen table.
 */
#include "screenshot.h"

#include "screentable.h"

#include <stb_image.h>

Screenshot::Screenshot(const std::string& path) {
    int channels = 0;
    // Rows must start at the top for at(), whatever flip setting other code left behind.
    stbi_set_flip_vertically_on_load_thread(0);
    unsigned char* data = stbi_load(path.c_str(), &width, &height, &channels, 3);
    if (!data) {
        width = height = 0;
        return;
    }
    pixels.assign(data, data + static_cast<size_t>(width) * height * 3);
    stbi_image_free(data);
}

glm::ivec3 Screenshot::at(int x, int y) const {
    // Outside the image, or with nothing loaded, every pixel reads as black.
    if (x < 0 || y < 0 || x >= width || y >= height)
        return glm::ivec3(0);
    size_t i = (static_cast<size_t>(y) * width + x) * 3;
    return glm::ivec3(pixels[i], pixels[i + 1], pixels[i + 2]);
}

glm::ivec2 Screenshot::toPixel(float guiX, float guiY) const {
    // At 640 x 360, gui (7, 4.5) gives 17/20 * 640 = 544 and 0.5/10 * 360 = 18.
    return glm::ivec2(static_cast<int>((guiX + 10.0f) / 20.0f * width),
                      static_cast<int>((5.0f - guiY) / 10.0f * height));
}

int Screenshot::count(glm::vec2 centre, glm::vec2 size,
                      const std::function<bool(glm::ivec3)>& test) const {
    // Gui y grows upwards but pixel y downwards, so the top edge adds half the height.
    glm::ivec2 from = toPixel(centre.x - size.x / 2, centre.y + size.y / 2);
    glm::ivec2 to = toPixel(centre.x + size.x / 2, centre.y - size.y / 2);
    int n = 0;
    for (int y = from.y; y < to.y; y++)
        for (int x = from.x; x < to.x; x++)
            n += test(at(x, y)) ? 1 : 0;
    return n;
}

bool isLit(glm::ivec3 rgb) {
    return ScreenTable::shared().matches("lit", rgb);
}

bool isRed(glm::ivec3 rgb) {
    return ScreenTable::shared().matches("red", rgb);
}

bool isWhite(glm::ivec3 rgb) {
    return ScreenTable::shared().matches("white", rgb);
}
