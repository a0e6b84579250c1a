/*
 * Hands the page's calls on to two objects that start makes, so start must run before the rest.
 */
#include "web/browserinput.h"

#include "input/gamepads.h"
#include "input/platforminput.h"
#include "web/namefield.h"
#include "web/touchinput.h"

namespace {

TouchInput* touchInput = nullptr;
NameField* nameField = nullptr;

} // namespace

void BrowserInput::start(GLFWwindow* window) {
    // Both constructors register this with the canvas's touch callbacks, so the objects must stay
    // in place.
    touchInput = new TouchInput(window);
    nameField = new NameField();
}

void BrowserInput::releaseAll() {
    touchInput->releaseAll();
}

void BrowserInput::drawControls() {
    touchInput->drawControls();
}

void pollPlatformInput() {
    touchInput->beforeFrame();
    nameField->beforeFrame();
    Gamepads::poll();
}
