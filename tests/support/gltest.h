#pragma once

#include "scratchtree.h"

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include <vector>

class Texture;

// A fixture with a real GL 3.2 core context on the display, the game's global GL state and a
// scratch asset tree as the working directory. The window is the game's `window`.
class GLTest : public ::testing::Test {
  protected:
    static constexpr int width = 640;
    static constexpr int height = 360;

    void SetUp() override;
    void TearDown() override;

    // Deletes every scene and the maze and ship a play scene left to the program, and puts the
    // scene list and the score back as they are at program start.
    static void releaseGameState();

    // Builds the shared quad, glyph set and rectangle mesh as start-up does.
    void setUpSharedResources();

    // Closes the window and opens another with a context of its own, none of whose objects
    // exist yet: a context as the browser gives back a lost one.
    void replaceContext();

    // Puts the pointer at (x, y) of the window, counted from its top-left corner. The window takes
    // the keyboard focus first: X moves the pointer only for the focused window.
    void moveCursor(double x, double y);

    // Clears to black with the game's clear values.
    void clearFrame();
    // RGBA of the pixel at (x, y), counted from the bottom-left, read from the back buffer.
    glm::u8vec4 pixel(int x, int y);
    std::vector<unsigned char> readFrame();
    // The RGBA pixels GL holds for a texture, its bottom row first.
    static std::vector<unsigned char> readTexture(const Texture& texture);

    ScratchTree tree;

  private:
    // A window with the game's context and global GL state, as the game's `window`.
    void openWindow();

    bool sharedResources = false;
};
