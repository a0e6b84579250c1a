/*
 * Checks that GL objects enrol in a registry while they live, and that the registry can rebuild
 * them after their context is lost. The main test draws a scene, swaps in a new context, restores
 * the global state, remakes every object and compares the two pictures byte by byte. A last test
 * looks closer at one shader, whose cached uniform locations must not outlive its old program.
 */
#include "world_fixture.h"

#include "app/globals.h"
#include "app/source.h"
#include "render/globjectregistry.h"
#include "render/guiimage.h"
#include "render/texture.h"
#include "render/texturedquad.h"
#include "text/text.h"

#include <GL/glew.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <memory>
#include <vector>

namespace {

using GLObjectRegistryTest = WorldGLTest;

TEST_F(GLObjectRegistryTest, KnowsEachObjectFromItsMakingToItsDestruction) {
    // Counts are compared with this starting size, so objects registered earlier do not matter.
    // The five made in the block must all leave the registry when it closes.
    const size_t before = GLObjectRegistry::size();
    const float vertices[] = {0.0f, 1.0f};
    const uint32_t indices[] = {0, 1, 2};
    {
        VertexBuffer vb(vertices, sizeof(vertices));
        IndexBuffer ib(indices, sizeof(indices));
        VertexArray va;
        Shader shader("../shaders/textureShader.shader");
        Texture texture("");
        EXPECT_EQ(GLObjectRegistry::size(), before + 5);
    }
    EXPECT_EQ(GLObjectRegistry::size(), before);
}

// The drawing resources of start-up, a textured image, a line of text and a lit prism, drawn in
// one context, then in a new one that has been given them all again.
TEST_F(GLObjectRegistryTest, ANewContextDrawsTheSamePictureOnceEveryObjectIsRemade) {
    setUpSharedResources();
    // Top row red, green; bottom row blue, half-transparent white.
    const unsigned char rgba[] = {255, 0, 0,   255, 0,   255, 0,   255,
                                  0,   0, 255, 255, 255, 255, 255, 128};
    // The last argument is the length of a row in bytes: 2 pixels of 4 channels make 8.
    ASSERT_TRUE(stbi_write_png("picture.png", 2, 2, 4, rgba, 8));
    auto texture = std::make_unique<Texture>("picture.png");
    GUIimage image(glm::vec3(-5.0f, 2.0f, -2.0f), quadShader, texture.get());
    image.scale = glm::vec2(6.0f, 4.0f);
    Text text("SCORE 170", 0.8f, 0.8f);
    text.y = -3.0f;
    text.setText(text.text);
    text.color = glm::vec3(1.0f, 0.8f, 0.2f);
    RPrism prism(glm::vec3(2.0f, -1.0f, 0.0f), glm::vec3(2.0f, 2.0f, 1.0f));
    prism.rotation.z = 0.4f;
    prism.color = glm::vec3(0.2f, 0.6f, 0.9f);
    prism.lightPos = glm::vec3(0.0f, 0.0f, 6.0f);
    Camera camera = gameLikeCamera(0.0f, 0.0f, 12.0f);
    // Both pictures come from this one function, with the same clear and the same drawing order,
    // so any difference stems from the remade objects or the GL state.
    const auto drawAll = [&] {
        clearFrame();
        prism.draw(&camera);
        image.draw(guiCamera);
        text.draw(guiCamera);
        return readFrame();
    };
    const std::vector<unsigned char> first = drawAll();
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // The order matters: the new context starts with default state, so the global state is set
    // again, and the objects can be remade only once that context is there to hold them.
    replaceContext();
    setGlobalGLState();
    GLObjectRegistry::remakeAll();
    // The wrappers are the same C++ objects as before; what is asked is whether the names they now
    // hold exist in the new context. One shader, one texture and one vertex array stand for the
    // rest.
    EXPECT_EQ(glIsProgram(quadShader->rendererID), GL_TRUE);
    EXPECT_EQ(glIsTexture(texture->rendererID), GL_TRUE);
    EXPECT_EQ(glIsVertexArray(RPrism::sharedVa->rendererID), GL_TRUE);
    const std::vector<unsigned char> again = drawAll();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Both counts are of bytes, not pixels.
    size_t lit = 0, differing = 0;
    for (size_t i = 0; i < first.size(); i++) {
        lit += first[i] > 0;
        differing += first[i] != again[i];
    }
    // Two black pictures would also be equal, so more than a twentieth of the bytes must be lit
    // for the comparison to mean anything.
    EXPECT_GT(lit, first.size() / 20) << "the first picture is nearly black";
    EXPECT_EQ(differing, 0u) << "the new context draws another picture";
}

// A remade shader is read again without its lines echoed and looks its uniforms up afresh.
TEST_F(GLObjectRegistryTest, RemakingAShaderIsQuietAndForgetsTheLostLocations) {
    Shader shader("../shaders/textureShader.shader");
    shader.setUniform1i("u_Texture", 1);
    // Setting the uniform stored its location, so there is an entry for the remake to drop.
    ASSERT_EQ(shader.uniformLocationCache.count("u_Texture"), 1u);
    replaceContext();
    // Capture starts after the context is replaced, so only output of the remake counts.
    testing::internal::CaptureStdout();
    shader.remake();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(shader.uniformLocationCache.empty());
    shader.setUniform1i("u_Texture", 1);
    // A newly linked program has its sampler at 0, and so does this variable; reading 1 shows that
    // the second set reached the new program.
    GLint unit = 0;
    glGetUniformiv(shader.rendererID, shader.getUniformLocation("u_Texture"), &unit);
    EXPECT_EQ(unit, 1);
}

} // namespace
