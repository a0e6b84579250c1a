/*
 * Checks that GameCameraController moves the height of the global gameCamera while Z or X is held,
 * and that it does so from update alone. The fixture sends key events to the real window and polls
 * them, so the controller reads the keys through GLFW as it does in play. Every test starts from
 * the same camera position and hands the old one back.
 */
#include "gltest.h"
#include "keyevents.h"

#include "app/globals.h"
#include "render/camera.h"
#include "render/gamecameracontroller.h"

#include <GLFW/glfw3.h>

#include <vector>

namespace {

// The zoom keys as the player holds them: real key events on the game's window, read back by
// the controller's own polling.
class ZoomTest : public GLTest {
  protected:
    void SetUp() override {
        GLTest::SetUp();
        // gameCamera is shared by the whole test program, so a position left changed here would
        // reach later tests.
        savedPosition = gameCamera->position;
        gameCamera->position = glm::vec3(1.0f, 2.0f, 5.0f);
    }
    void TearDown() override {
        // A failed ASSERT leaves a test before releaseAll, so keys still down are let go here and
        // do not stay held for the next test.
        for (int key : held)
            sendKey(window, key, false);
        glfwPollEvents();
        gameCamera->position = savedPosition;
        GLTest::TearDown();
    }

    void hold(const std::vector<int>& keys) {
        for (int key : keys)
            sendKey(window, key, true);
        held = keys;
        // glfwGetKey reports the state from the last processed events; without this poll the keys
        // would still read as released.
        glfwPollEvents();
    }
    void releaseAll() {
        for (int key : held)
            sendKey(window, key, false);
        held.clear();
        glfwPollEvents();
    }

    GameCameraController controller;
    std::vector<int> held;
    glm::vec3 savedPosition;
};

struct ZoomCase {
    const char* name;
    std::vector<int> keys;
    // Change of the camera's z per update: -0.1 over the five updates takes z from 5.0 to 4.5.
    float stepPerFrame;
};

TEST_F(ZoomTest, HeldKeysMoveTheCameraHeightEveryFrame) {
    const ZoomCase cases[] = {
        {"nothing held", {}, 0.0f},
        {"Z comes closer", {GLFW_KEY_Z}, -0.1f},
        {"X goes farther", {GLFW_KEY_X}, 0.1f},
        {"Z and X cancel out", {GLFW_KEY_Z, GLFW_KEY_X}, 0.0f},
        {"steering keys do not zoom", {GLFW_KEY_UP, GLFW_KEY_LEFT, GLFW_KEY_A, GLFW_KEY_W}, 0.0f},
        {"the keys beside them do not zoom", {GLFW_KEY_Y, GLFW_KEY_C}, 0.0f},
    };
    for (const ZoomCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before has moved the camera, and the sums below count from z = 5.
        gameCamera->position = glm::vec3(1.0f, 2.0f, 5.0f);
        hold(c.keys);
        // Without this check the cases that expect no movement would also pass if the key events
        // had never arrived.
        for (int key : c.keys)
            ASSERT_EQ(glfwGetKey(window, key), GLFW_PRESS) << "key " << key << " not held";
        for (int frame = 0; frame < 5; frame++)
            controller.update();
        EXPECT_NEAR(gameCamera->position.z, 5.0f + 5 * c.stepPerFrame, 1e-5f);
        EXPECT_EQ(gameCamera->position.x, 1.0f);
        EXPECT_EQ(gameCamera->position.y, 2.0f);

        releaseAll();
        const float height = gameCamera->position.z;
        controller.update();
        EXPECT_EQ(gameCamera->position.z, height) << "released keys keep the camera still";
    }
}

// Only update works the camera: key and mouse events and render leave it alone.
TEST_F(ZoomTest, EventsAndRenderDoNothing) {
    // Z is really down here, so a handler or render that polled the keys would move the camera and
    // be noticed.
    hold({GLFW_KEY_Z});
    FlowControl& asControl = controller;
    asControl.onKey(GLFW_KEY_Z, glfwGetKeyScancode(GLFW_KEY_Z), GLFW_PRESS, 0);
    asControl.onKey(GLFW_KEY_X, glfwGetKeyScancode(GLFW_KEY_X), GLFW_PRESS, 0);
    asControl.onMouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
    asControl.render();
    EXPECT_EQ(gameCamera->position, glm::vec3(1.0f, 2.0f, 5.0f));
}

} // namespace
