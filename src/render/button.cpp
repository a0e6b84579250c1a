#include "render/button.h"

#include "app/globals.h"
#include "render/camera.h"

#include <GLFW/glfw3.h>

glm::vec2 cursorToNdc() {
    double cx = 0.0, cy = 0.0;
    glfwGetCursorPos(window, &cx, &cy);
    int w = 0, h = 0;
    glfwGetFramebufferSize(window, &w, &h);
    if (w <= 0 || h <= 0)
        return glm::vec2(0.0f);
    float x = ((float)(w / 2) + (float)cx) * 2.0f / (float)w - 2.0f;
    float y = -(((float)cy - (float)(h / 2)) * 2.0f / (float)h);
    return glm::vec2(x, y);
}

Button::Button(glm::vec3 position, Shader* shader, Texture* texture, Texture* pressedTexture)
    : GUIimage(position, shader, texture), pressedTexture(pressedTexture),
      normalTexture(texture) {}

void Button::onMouse(Camera* camera, int button, int action) {
    glm::vec2 ndc = cursorToNdc();
    glm::mat4 inverse = glm::inverse(camera->getProjection() * camera->getView());
    // The point is a row vector on the left: each component is a dot product with a column.
    glm::vec4 point = glm::vec4(ndc.x, ndc.y, 0.0f, 1.0f) * inverse;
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
