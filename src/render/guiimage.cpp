/*
 * Draws a textured rectangle by placing the shared unit quad with a model matrix and handing
 * shader, texture and matrix to GL. draw calls the virtual setUniforms first, so a subclass can
 * supply other uniforms.
 */
#include "render/guiimage.h"

#include "render/camera.h"
#include "render/glcall.h"
#include "render/indexbuffer.h"
#include "render/shader.h"
#include "render/texture.h"
#include "render/texturedquad.h"
#include "render/vertexarray.h"

#include <glm/gtc/matrix_transform.hpp>

GUIimage::GUIimage(glm::vec3 position, Shader* shader, Texture* texture)
    : position(position), shader(shader), texture(texture) {}

// Applied to a vertex from right to left: scale, then rotation about z in radians, then
// translation. The image therefore turns about its own origin and keeps its proportions.
glm::mat4 GUIimage::getModelMatrix() const {
    glm::mat4 model = glm::translate(glm::mat4(1.0f), position);
    model = model * glm::rotate(glm::mat4(1.0f), rotation, glm::vec3(0.0f, 0.0f, 1.0f));
    return model * glm::scale(glm::mat4(1.0f), glm::vec3(scale.x, scale.y, 1.0f));
}

IndexBuffer* GUIimage::getIb() const {
    return quadIndexBuffer;
}

void GUIimage::setUniforms(Camera* camera) {
    glm::mat4 mvp = camera->getProjection() * camera->getView() * getModelMatrix();
    shader->bind();
    // The unit bound here and the value of u_Texture must be the same number.
    texture->bind(1);
    shader->setUniform1i("u_Texture", 1);
    shader->setUniformMat4f("u_MVP", mvp);
}

void GUIimage::draw(Camera* camera) {
    setUniforms(camera);
    quadVertexArray->bind();
    quadIndexBuffer->bind();
    shader->bind();
    // Blending an opaque image changes no pixel but costs the rasteriser; prisms switch it off.
    if (texture->translucent) {
        guardedGLCall(glEnable(GL_BLEND));
    } else {
        guardedGLCall(glDisable(GL_BLEND));
    }
    // With an index buffer bound, the null pointer means offset 0 into it.
    guardedGLCall(glDrawElements(GL_TRIANGLES, getIb()->getCount(), GL_UNSIGNED_INT, nullptr));
}
