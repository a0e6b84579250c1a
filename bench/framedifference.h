#pragma once

#include <cstddef>
#include <string>
#include <vector>

// How two pictures of the same size differ: how many pixels, by how much at most in any
// channel, and the box (in window pixels, y up) that holds every differing pixel.
struct FrameDifference {
    size_t pixels = 0;
    int maxChannel = 0;
    int left = 0, bottom = 0, right = 0, top = 0;

    static FrameDifference between(const std::vector<unsigned char>& a,
                                   const std::vector<unsigned char>& b, int width);
    std::string describe() const;
};

// The RGBA pixels of the back buffer, bottom row first, after the GL work is finished.
std::vector<unsigned char> readBackBuffer(int width, int height);
