#include "render/button.h"

#include "app/globals.h"
#include "render/camera.h"

#include <GLFW/glfw3.h>

glm::vec2 cursorToNdc() {
    double cx = 0.0, cy = 0.0;
    glfwGetCursorPos(window, &cx, &cy);
    glm::ivec2 windowSize(0), framebufferSize(0);
    glfwGetWindowSize(window, &windowSize.x, &windowSize.y);
    glfwGetFramebufferSize(window, &framebufferSize.x, &framebufferSize.y);
    return cursorToNdc(cx, cy, windowSize, framebufferSize);
}

glm::vec2 cursorToNdc(double cx, double cy, glm::ivec2 windowSize, glm::ivec2 framebufferSize) {
    int w = framebufferSize.x, h = framebufferSize.y;
    if (w <= 0 || h <= 0 || windowSize.x <= 0 || windowSize.y <= 0)
        return glm::vec2(-2.0f); // beyond the left and bottom edges of the picture
    // Screen coordinates to framebuffer pixels: they differ on a scaled display. The ratio is
    // exactly 1 where the sizes are equal, so the position is then taken as it is.
    double px = cx * (static_cast<double>(w) / windowSize.x);
    double py = cy * (static_cast<double>(h) / windowSize.y);
    float x = ((float)(w / 2) + (float)px) * 2.0f / (float)w - 2.0f;
    float y = -(((float)py - (float)(h / 2)) * 2.0f / (float)h);
    return glm::vec2(x, y);
}

Button::Button(glm::vec3 position, Shader* shader, Texture* texture, Texture* pressedTexture)
    : GUIimage(position, shader, texture), pressedTexture(pressedTexture), normalTexture(texture) {}

glm::vec2 cursorIn(Camera* camera) {
    glm::vec2 ndc = cursorToNdc();
    glm::mat4 inverse = glm::inverse(camera->getProjection() * camera->getView());
    // The point is a row vector on the left: each component is a dot product with a column.
    glm::vec4 point = glm::vec4(ndc.x, ndc.y, 0.0f, 1.0f) * inverse;
    return glm::vec2(point.x, point.y);
}

void Button::onMouse(Camera* camera, int button, int action) {
    const glm::vec2 point = cursorIn(camera);
    onMouseAt(point.x, point.y, button, action);
}

void Button::onMouseAt(float px, float py, int button, int action) {
    bool inside = px > position.x - scale.x / 2 && px < position.x + scale.x / 2 &&
                  py > position.y - scale.y / 2 && py < position.y + scale.y / 2;
    if (action == GLFW_RELEASE) {
        if (inside && button == GLFW_MOUSE_BUTTON_LEFT)
            clickAction();
        texture = normalTexture;
        pressed = false;
    } else if (action == GLFW_PRESS && inside && button == GLFW_MOUSE_BUTTON_LEFT) {
        pressed = true;
        texture = pressedTexture;
    }
}
