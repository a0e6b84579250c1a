#pragma once

#include "gltest.h"

#include "render/camera.h"
#include "render/indexbuffer.h"
#include "render/shader.h"
#include "render/vertexarray.h"
#include "render/vertexbuffer.h"
#include "world/hexcorner.h"
#include "world/rprism.h"
#include "world/tprism.h"

#include <glm/glm.hpp>

// GL tests of the game world. The prism classes keep their meshes in class-wide pointers for the
// whole run, but every test has a context of its own, so each test releases them with the
// context that made them and the next test starts as the game does, with none.
class WorldGLTest : public GLTest {
  protected:
    void TearDown() override {
        releaseMesh<HexCorner>();
        releaseMesh<RPrism>();
        releaseMesh<TPrism>();
        GLTest::TearDown();
    }

    // The game camera's settings, looking down at (x, y) from the given height.
    static Camera gameLikeCamera(float x, float y, float height) {
        return Camera(1.0f, glm::vec3(x, y, height), glm::vec3(0.0f, 0.0f, -1.0f), 35.0f,
                      1920.0f / 1080.0f);
    }

    // The window pixel (from the bottom-left) where a world point lands.
    static glm::ivec2 pixelOf(Camera& camera, glm::vec3 world) {
        glm::vec4 clip = camera.getProjection() * camera.getView() * glm::vec4(world, 1.0f);
        glm::vec2 ndc = glm::vec2(clip) / clip.w;
        return glm::ivec2((ndc.x + 1.0f) * 0.5f * width, (ndc.y + 1.0f) * 0.5f * height);
    }

  private:
    template <class Prism> static void releaseMesh() {
        delete Prism::sharedVb;
        delete Prism::sharedIb;
        delete Prism::sharedVa;
        delete Prism::sharedShader;
        Prism::sharedVb = nullptr;
        Prism::sharedIb = nullptr;
        Prism::sharedVa = nullptr;
        Prism::sharedShader = nullptr;
    }
};
