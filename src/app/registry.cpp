#include "app/registry.h"

#include "app/flowcontrol.h"
#include "app/fullscreenswitch.h"
#include "app/virtualkeys.h"
#include "audio/yse.h"
#include "scenes/losescreen.h"

#include <GLFW/glfw3.h>

std::vector<FlowControl*> scenes;
std::vector<FlowControl*> controllers;
std::vector<int> activeScenes{0};
std::vector<int> activeControllers{0};

// Remembers the windowed place of the game's one window while it is fullscreen.
static FullscreenSwitch fullscreenSwitch;

void setActiveScene(int id) {
    activeScenes.clear();
    activeScenes.push_back(id);
}

void activateController(int id) {
    for (int active : activeControllers)
        if (active == id)
            return;
    activeControllers.push_back(id);
}

void replaceScene(int id, FlowControl* scene) {
    delete scenes.at(id);
    scenes.at(id) = scene;
}

// Visits the ids that were active when the loop began: a switch made by one of the calls only
// takes effect for the next dispatch.
template <typename Call>
static void dispatch(const std::vector<int>& active, const std::vector<FlowControl*>& table,
                     Call call) {
    const std::vector<int> ids = active;
    for (int id : ids)
        call(table.at(id));
}

template <typename Call> static void dispatchAll(Call call) {
    dispatch(activeScenes, scenes, call);
    dispatch(activeControllers, controllers, call);
}

void updateActive() {
    dispatchAll([](FlowControl* object) { object->update(); });
}

void renderActive() {
    dispatchAll([](FlowControl* object) { object->render(); });
}

bool typingAName() {
    if (activeScenes != std::vector<int>{2})
        return false;
    const auto* gameOver = dynamic_cast<const LoseScreen*>(scenes.at(2));
    return gameOver && gameOver->newEntryIndex != -1;
}

void keyCallback(GLFWwindow* w, int key, int scancode, int action, int mods) {
    if (VirtualKeys::keyboardEvent(key, action))
        dispatchKey(w, key, scancode, action, mods);
}

void dispatchKey(GLFWwindow* w, int key, int scancode, int action, int mods) {
    // M is a letter of the player's name on the game-over screen, not the mute key.
    const bool typing = typingAName();
    // The switch's keys reach no scene: Alt+Enter must not also submit a name, nor F11's release
    // leave the high-score table.
    if (!fullscreenSwitch.takeKey(w, key, action, mods))
        dispatchAll([&](FlowControl* object) { object->onKey(key, scancode, action, mods); });
    if (key == GLFW_KEY_ESCAPE && action == GLFW_PRESS)
        glfwSetWindowShouldClose(w, GLFW_TRUE);
    if (key == GLFW_KEY_M && action == GLFW_PRESS && !typing)
        YSE::System().setMuted(!YSE::System().isMuted());
}

void mouseButtonCallback(GLFWwindow*, int button, int action, int mods) {
    dispatchAll([&](FlowControl* object) { object->onMouseButton(button, action, mods); });
}
