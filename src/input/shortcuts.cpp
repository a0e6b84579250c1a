#include "input/shortcuts.h"

#include "app/fullscreenswitch.h"
#include "app/registry.h"
#include "app/screen.h"
#include "audio/yse.h"

#include <GLFW/glfw3.h>

// Remembers the windowed place of the game's one window while it is fullscreen.
static FullscreenSwitch fullscreenSwitch;

void Shortcuts::handOver(GLFWwindow* w, int key, int scancode, int action, int mods) {
    // M is a letter of the player's name on the game-over screen, not the mute key; asked
    // before the key may leave that screen.
    const bool typing = Screen::activity() == Screen::Activity::naming;
    if (!fullscreenSwitch.takeKey(w, key, action, mods))
        dispatchKey(key, scancode, action, mods);
    if (key == GLFW_KEY_ESCAPE && action == GLFW_PRESS)
        glfwSetWindowShouldClose(w, GLFW_TRUE);
    if (key == GLFW_KEY_M && action == GLFW_PRESS && !typing)
        YSE::System().setMuted(!YSE::System().isMuted());
}
