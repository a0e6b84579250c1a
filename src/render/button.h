#pragma once

#include "render/guiimage.h"

#include <functional>

// Converts the cursor position to normalized device coordinates of the window's framebuffer.
glm::vec2 cursorToNdc();
// The same for a cursor at (cx, cy) in screen coordinates of a window of the given size whose
// framebuffer has the given size in pixels. A window or framebuffer of no area (a minimised
// window) gives a point outside the picture, so no button reacts to it.
glm::vec2 cursorToNdc(double cx, double cy, glm::ivec2 windowSize, glm::ivec2 framebufferSize);

// Where the cursor is in the units of `camera`'s picture, at its z = 0 plane.
glm::vec2 cursorIn(Camera* camera);

// An image that shows its pressed texture while the left button is held over it and runs its
// action on a left release over it.
class Button : public GUIimage {
  public:
    Button(glm::vec3 position, Shader* shader, Texture* texture, Texture* pressedTexture);

    void onMouse(Camera* camera, int button, int action);
    // The reaction to an event at a point already carried into the camera's view box.
    void onMouseAt(float px, float py, int button, int action);

    Texture* pressedTexture;
    Texture* normalTexture;
    bool pressed = false;
    std::function<void()> clickAction = [] {};
};
