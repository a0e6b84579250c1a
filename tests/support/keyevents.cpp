/*
 * Turns a GLFW key into an X key event and sends it to one window over GLFW's own X connection.
 * keySymOf picks the key symbol, the server's keyboard map turns that into a keycode, and sendKey
 * waits for the server before it returns.
 */
#include "keyevents.h"

#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <stdexcept>
#include <string>

// The X key symbol of the GLFW keys the tests press.
static KeySym keySymOf(int key) {
    // Letters run in order in both sets, so GLFW_KEY_C is XK_a + 2, which is XK_c.
    if (key >= GLFW_KEY_A && key <= GLFW_KEY_Z)
        return XK_a + (key - GLFW_KEY_A);
    switch (key) {
    case GLFW_KEY_LEFT:
        return XK_Left;
    case GLFW_KEY_RIGHT:
        return XK_Right;
    case GLFW_KEY_UP:
        return XK_Up;
    case GLFW_KEY_DOWN:
        return XK_Down;
    case GLFW_KEY_SPACE:
        return XK_space;
    default:
        // A key without a mapping stops the test here instead of sending a wrong key.
        throw std::invalid_argument("no X key symbol for GLFW key " + std::to_string(key));
    }
}

void sendKey(GLFWwindow* target, int key, bool press) {
    Display* display = glfwGetX11Display();
    XKeyEvent event = {};
    event.type = press ? KeyPress : KeyRelease;
    event.display = display;
    event.window = glfwGetX11Window(target);
    event.root = DefaultRootWindow(display);
    event.time = CurrentTime;
    event.same_screen = True;
    event.keycode = XKeysymToKeycode(display, keySymOf(key));
    // The mask picks the clients that listen for this event type on the window; False keeps it
    // from passing up to parent windows.
    XSendEvent(display, event.window, False, press ? KeyPressMask : KeyReleaseMask,
               reinterpret_cast<XEvent*>(&event));
    // Once the server has answered, the event waits in the queue glfwPollEvents reads.
    XSync(display, False);
}
