/*
 * Reads a drawn frame back from OpenGL as RGBA bytes and compares two such pictures, giving the
 * number of differing pixels, the largest channel difference and the box around them.
 */
#include "framedifference.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstdlib>

FrameDifference FrameDifference::between(const std::vector<unsigned char>& a,
                                         const std::vector<unsigned char>& b, int width) {
    FrameDifference difference;
    // Both start beyond any real coordinate, so the first differing pixel replaces them.
    difference.left = width;
    difference.bottom = static_cast<int>(a.size());
    for (size_t pixel = 0; pixel * 4 < std::min(a.size(), b.size()); pixel++) {
        int most = 0;
        for (size_t channel = 0; channel < 4; channel++)
            most = std::max(most, std::abs(a[pixel * 4 + channel] - b[pixel * 4 + channel]));
        if (most == 0)
            continue;
        // Rows run from the bottom up, as glReadPixels stores them: at width 1920, pixel 1925 is x
        // 5, y 1.
        const int x = static_cast<int>(pixel % width);
        const int y = static_cast<int>(pixel / width);
        difference.pixels++;
        difference.maxChannel = std::max(difference.maxChannel, most);
        difference.left = std::min(difference.left, x);
        difference.right = std::max(difference.right, x);
        difference.bottom = std::min(difference.bottom, y);
        difference.top = std::max(difference.top, y);
    }
    return difference;
}

std::string FrameDifference::describe() const {
    if (pixels == 0)
        return "identical pixels";
    return std::to_string(pixels) + " pixels differ, by at most " + std::to_string(maxChannel) +
           " in a channel, within x " + std::to_string(left) + ".." + std::to_string(right) +
           ", y " + std::to_string(bottom) + ".." + std::to_string(top);
}

// Call before swapping: a swap leaves the back buffer's content undefined.
std::vector<unsigned char> readBackBuffer(int width, int height) {
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
    glFinish();
    glReadBuffer(GL_BACK);
    // Keeps rows free of padding whatever alignment was set before, as the comparison indexes
    // pixels in one unbroken run.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}
