/*
 * Checks the matrices that the two kinds of camera produce, and then what they do to drawn pixels.
 * The matrix tests read the global gameCamera and guiCamera without moving them, and build a
 * camera of their own where its position matters. The image tests upload a tiny texture, draw it
 * with a GUIimage through guiCamera and read the frame back. The last test checks that a
 * CameraBetweenSteps moves a camera for the length of a scope only.
 */
#include "gltest.h"

#include "app/globals.h"
#include "render/camera.h"
#include "render/camerabetweensteps.h"
#include "render/guiimage.h"
#include "render/orthocamera.h"
#include "render/texture.h"
#include "render/texturedquad.h"

#include <GL/glew.h>

#include <glm/gtc/matrix_transform.hpp>

// The two cameras as the program starts with them, before any scene has moved the game camera.
TEST(CameraMatrices, BothCamerasStartWithTheirListedFields) {
    const struct {
        const char* name;
        Camera* camera;
        glm::vec3 position;
    } cases[] = {{"game", gameCamera, {0.0f, 0.0f, 5.0f}}, {"gui", guiCamera, {0.0f, 0.0f, 0.0f}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.camera->fovScale, 1.0f);
        EXPECT_EQ(c.camera->position, c.position);
        EXPECT_EQ(c.camera->front, glm::vec3(0.0f, 0.0f, -1.0f));
        EXPECT_EQ(c.camera->fov, 35.0f);
        EXPECT_EQ(c.camera->aspect, 1.7777778f);
    }
    EXPECT_NE(dynamic_cast<OrthoCamera*>(guiCamera), nullptr);
    EXPECT_EQ(dynamic_cast<OrthoCamera*>(gameCamera), nullptr);
}

// The signs come from fov going into the tangent as radians: tan(35 / 2) is about -4.446, so
// p[1][1] is 1 / -4.446 = -0.2249, and dividing by the aspect 1.7778 gives p[0][0] = -0.1265. Both
// axes flip, which is the half turn. The depth terms fit a near plane at 0.1 and a far plane at
// 100: -100.1 / 99.9 and -20 / 99.9.
TEST(CameraMatrices, GameCameraProjectionIsTurnedHalfATurn) {
    glm::mat4 p = gameCamera->getProjection();
    EXPECT_NEAR(p[0][0], -0.12651874f, 1e-7f);
    EXPECT_NEAR(p[1][1], -0.22492221f, 1e-7f);
    EXPECT_NEAR(p[2][2], -1.002002f, 1e-6f);
    EXPECT_FLOAT_EQ(p[2][3], -1.0f);
    EXPECT_NEAR(p[3][2], -0.2002002f, 1e-7f);
    // p[3][3] is among the entries that must be zero, so that w depends on depth alone.
    for (int c = 0; c < 4; c++)
        for (int r = 0; r < 4; r++)
            if (!(c == r && c < 3) && !(c == 2 && r == 3) && !(c == 3 && r == 2)) {
                EXPECT_EQ(p[c][r], 0.0f) << c << "," << r;
            }
}

TEST(CameraMatrices, GameCameraViewLooksDownMinusZ) {
    Camera camera(1.0f, glm::vec3(1, 2, 5), glm::vec3(0, 0, -1), 35.0f, 1920.0f / 1080.0f);
    glm::mat4 expected = glm::lookAt(glm::vec3(1, 2, 5), glm::vec3(1, 2, 4), glm::vec3(0, 1, 0));
    glm::mat4 view = camera.getView();
    for (int c = 0; c < 4; c++)
        for (int r = 0; r < 4; r++)
            EXPECT_FLOAT_EQ(view[c][r], expected[c][r]);
}

TEST(CameraMatrices, GameCameraPutsUpperRightWorldPointsLowerLeftOnScreen) {
    Camera camera(1.0f, glm::vec3(0, 0, 5), glm::vec3(0, 0, -1), 35.0f, 1920.0f / 1080.0f);
    // Seen from z = 5 the point has w = 5, so x / w is about -0.025; at z = 5.1 the larger w
    // brings it nearer the centre.
    glm::vec4 clip = camera.getProjection() * camera.getView() * glm::vec4(1, 1, 0, 1);
    EXPECT_LT(clip.x / clip.w, 0.0f);
    EXPECT_LT(clip.y / clip.w, 0.0f);
    // Raising the eye makes things in the plane z = 0 smaller.
    camera.position.z += 0.1f;
    glm::vec4 farther = camera.getProjection() * camera.getView() * glm::vec4(1, 1, 0, 1);
    EXPECT_LT(std::fabs(farther.x / farther.w), std::fabs(clip.x / clip.w));
}

// The point is given in eye space, halfway to the near plane at 0.1. The game camera gives z =
// -0.15 against w = 0.05, the gui camera z = -1.001 against w = 1.
TEST(CameraMatrices, NearPlaneClipsBothProjections) {
    for (Camera* camera : {gameCamera, guiCamera}) {
        glm::vec4 clip = camera->getProjection() * glm::vec4(0, 0, -0.05f, 1);
        EXPECT_LT(clip.z, -clip.w);
    }
}

// The box is 20 by 10 units around the origin, hence 2 / 20 and 2 / 10 on the diagonal.
TEST(CameraMatrices, GuiCameraMapsItsBoxOntoTheWindow) {
    glm::mat4 p = guiCamera->getProjection();
    EXPECT_FLOAT_EQ(p[0][0], 0.1f);
    EXPECT_FLOAT_EQ(p[1][1], 0.2f);
    EXPECT_NEAR(p[2][2], -0.02002002f, 1e-8f);
    EXPECT_NEAR(p[3][2], -1.002002f, 1e-6f);
    EXPECT_FLOAT_EQ(p[3][3], 1.0f);
    EXPECT_EQ(guiCamera->getView(), glm::mat4(1.0f));
    glm::vec4 corner = p * guiCamera->getView() * glm::vec4(10, 5, -1, 1);
    EXPECT_FLOAT_EQ(corner.x, 1.0f);
    EXPECT_FLOAT_EQ(corner.y, 1.0f);
    // The view adds the position instead of subtracting it, so moving this camera to the right
    // moves the picture to the right too.
    OrthoCamera moved(1.0f, glm::vec3(1, 2, 3), glm::vec3(0, 0, -1), 35.0f, 1.0f);
    EXPECT_EQ(moved.getView()[3], glm::vec4(1, 2, 3, 1)) << "translated by +position";
}

using ImageTest = GLTest;

namespace {
// Bounding box of the lit pixels of the frame.
struct Box {
    // The first lit pixel replaces all four starting values. With none lit, width and height come
    // out negative and match no expected size.
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    int width() const { return maxX - minX + 1; }
    int height() const { return maxY - minY + 1; }
};

// Looks at the red byte of each RGBA pixel only, so pure green or blue counts as unlit.
Box litBox(const std::vector<unsigned char>& frame, int width, int height) {
    Box box;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            if (frame[(static_cast<size_t>(y) * width + x) * 4] > 128) {
                box.minX = std::min(box.minX, x);
                box.maxX = std::max(box.maxX, x);
                box.minY = std::min(box.minY, y);
                box.maxY = std::max(box.maxY, y);
            }
    return box;
}
} // namespace

TEST_F(ImageTest, OneUnitSquareCoversAFortiethByATenthOfTheWindow) {
    setUpSharedResources();
    Texture white("");
    const unsigned char pixel[4] = {255, 255, 255, 255};
    glBindTexture(GL_TEXTURE_2D, white.rendererID);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);

    GUIimage image(glm::vec3(0, 0, -1), quadShader, &white);
    clearFrame();
    testing::internal::CaptureStdout();
    image.draw(guiCamera);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    Box box = litBox(readFrame(), width, height);
    EXPECT_EQ(box.width(), width / 20);   // 96 px in a 1920 px window
    EXPECT_EQ(box.height(), height / 10); // 108 px in a 1080 px window
    // Half of the quad lies left of the centre: 960 - 48 = 912 in a 1920 px window.
    EXPECT_EQ(box.minX, width / 2 - width / 40);

    image.scale = glm::vec2(20.0f, 10.0f);
    image.position = glm::vec3(0, 0, -2);
    clearFrame();
    image.draw(guiCamera);
    box = litBox(readFrame(), width, height);
    EXPECT_EQ(box.width(), width);
    EXPECT_EQ(box.height(), height);
}

// A picture is drawn upright and unmirrored, each quarter of it where it belongs: texture
// coordinate v = 1 along the top edge of the quad, u = 1 along its right edge.
TEST_F(ImageTest, PictureQuartersLandInTheirCorners) {
    setUpSharedResources();
    Texture quarters("");
    // Rows bottom first: red, green, then blue, white.
    const unsigned char pixels[16] = {255, 0, 0,   255, 0,   255, 0,   255,
                                      0,   0, 255, 255, 255, 255, 255, 255};
    glBindTexture(GL_TEXTURE_2D, quarters.rendererID);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    GUIimage image(glm::vec3(0, 0, -1), quadShader, &quarters);
    // The quad reaches from -8 to 8 and from -4 to 4, so every point probed below lies inside it.
    image.scale = glm::vec2(16.0f, 8.0f);
    clearFrame();
    image.draw(guiCamera);
    // The points near the diagonal catch a quad with only one triangle mapped rightly. At x = 1, u
    // is 9 / 16, between the texel centres 0.25 and 0.75, so the exact colours also need sampling
    // without blending.
    const struct {
        const char* name;
        float x, y; // near the corner, in guiCamera units
        glm::u8vec4 color;
    } corners[] = {{"bottom left", -7.0f, -3.5f, {255, 0, 0, 255}},
                   {"bottom right", 7.0f, -3.5f, {0, 255, 0, 255}},
                   {"top left", -7.0f, 3.5f, {0, 0, 255, 255}},
                   {"top right", 7.0f, 3.5f, {255, 255, 255, 255}},
                   {"top right, near the diagonal", 1.0f, 0.8f, {255, 255, 255, 255}},
                   {"bottom left, near the diagonal", -1.0f, -0.8f, {255, 0, 0, 255}}};
    for (const auto& c : corners) {
        const int px = static_cast<int>((c.x + 10.0f) / 20.0f * width);
        // Row 0 is the bottom one, as y grows upwards: -3.5 gives 1.5 / 10 of the height.
        const int py = static_cast<int>((c.y + 5.0f) / 10.0f * height);
        EXPECT_EQ(pixel(px, py), c.color) << c.name;
    }
}

// A camera following the ship is drawn between the ship's last two steps, only while drawing:
// the next step finds it where the last one left it.
TEST(CameraBetweenSteps, DrawsBetweenTheStepsAndPutsTheCameraBack) {
    Camera camera(1.0f, glm::vec3(4.0f, -8.0f, 5.0f), glm::vec3(0.0f, 0.0f, -1.0f), 35.0f, 1.0f);
    // The z of 0.3 differs from the camera's 5 to show that only x and y are blended.
    const glm::vec3 previous(2.0f, -4.0f, 0.3f);
    const struct {
        float fraction;
        glm::vec3 drawnAt;
    } cases[] = {
        {1.0f, {4.0f, -8.0f, 5.0f}}, {0.5f, {3.0f, -6.0f, 5.0f}}, {0.0f, {2.0f, -4.0f, 5.0f}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fraction);
        {
            // The object needs a name: a temporary would end with this statement and put the
            // camera back before the check.
            const CameraBetweenSteps between(camera, previous, c.fraction);
            EXPECT_EQ(camera.position, c.drawnAt);
        }
        EXPECT_EQ(camera.position, glm::vec3(4.0f, -8.0f, 5.0f));
    }
}
