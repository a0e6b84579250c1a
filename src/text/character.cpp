#include "text/character.h"

#include "render/camera.h"
#include "render/shader.h"
#include "render/texture.h"

Character::Character(glm::vec3 position, Shader* shader, Texture* texture)
    : GUIimage(position, shader, texture) {}

// As GUIimage's, with the tint the text shader multiplies the white glyph by.
void Character::setUniforms(Camera* camera) {
    glm::mat4 mvp = camera->getProjection() * camera->getView() * getModelMatrix();
    shader->bind();
    texture->bind(1);
    shader->setUniform1i("u_Texture", 1);
    shader->setUniform3f("textColor", color.r, color.g, color.b);
    shader->setUniformMat4f("u_MVP", mvp);
}
