/*
 * SetUp enters the scratch tree and chooses silent sound before init builds the game; frame then
 * steps it with a running index, and TearDown shuts it down unless the test already did.
 */
#include "wholegame.h"

#include "gldriver.h"
#include "silentsound.h"

#include "app/registry.h"
#include "app/source.h"
#include "scenes/startupmenu.h"

#include <GLFW/glfw3.h>

void WholeGame::SetUp() {
    tree.enter();
    SilentSound::choose();
    keepGLDriverLoaded();
    if (!windowShown) {
        ASSERT_EQ(glfwInit(), GLFW_TRUE) << "no display: run the tests under Xvfb";
        // Start-up sets its own hints on the library started here and leaves these alone.
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        glfwWindowHint(GLFW_FOCUSED, GLFW_FALSE);
    }
    ASSERT_TRUE(init());
    started = true;
}

void WholeGame::TearDown() {
    // TearDown also runs after a failed assertion in SetUp, when started is still false.
    if (started)
        shutDown();
    SilentSound::unchoose();
}

void WholeGame::shutDown() {
    shutdown();
    started = false;
}

void WholeGame::frame() {
    runFrame(frameIndex++, titleStream, nullptr);
}

void WholeGame::frames(int count) {
    for (int i = 0; i < count; i++)
        frame();
}

bool WholeGame::framesUntil(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit && !done(); i++)
        frame();
    // Asked again, since the last allowed frame may be the one that made it hold.
    return done();
}

int WholeGame::activeScene() {
    return activeScenes.empty() ? -1 : activeScenes[0];
}

StartupMenu& WholeGame::title() {
    return *static_cast<StartupMenu*>(scenes[0]);
}
