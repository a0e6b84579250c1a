/*
 * Merges the keyboard, touch and pads into one state per key, down while at least one source's set
 * holds it. Touch and pad changes enter through setHeld, which hands them on itself; keyboardEvent
 * only records and tells its caller whether to hand on. Presses also stay in a second set until
 * stepTaken, so that a poll made once a step still finds a key already let go.
 */
#include "input/virtualkeys.h"

#include "app/globals.h"
#include "input/shortcuts.h"

#include <GLFW/glfw3.h>

#include <set>

namespace {

// The keys each source holds; the keyboard's as its events told.
std::set<int> heldBy[VirtualKeys::sourceCount];
// The keys any source pressed since the last step.
std::set<int> pressedSinceStep;
VirtualKeys::Source last = VirtualKeys::keyboard;

bool heldByOthers(VirtualKeys::Source source, int key) {
    for (int other = 0; other < VirtualKeys::sourceCount; ++other)
        if (other != source && heldBy[other].count(key))
            return true;
    return false;
}

} // namespace

void VirtualKeys::setHeld(Source source, int key, bool held) {
    std::set<int>& keys = heldBy[source];
    if (held == (keys.count(key) != 0))
        return;
    if (held) {
        keys.insert(key);
        pressedSinceStep.insert(key);
        last = source;
    } else {
        keys.erase(key);
    }
    // The sets change before the hand-over, so code it runs already reads the new state. If touch
    // and pad both hold a key, the first release finds the other holder and stays silent; the
    // second is handed over.
    if (!heldByOthers(source, key))
        Shortcuts::handOver(window, key, 0, held ? GLFW_PRESS : GLFW_RELEASE, 0);
}

void VirtualKeys::tap(Source source, int key) {
    setHeld(source, key, true);
    setHeld(source, key, false);
}

void VirtualKeys::releaseAll(Source source) {
    // Copied: each release changes the set.
    const std::set<int> keys = heldBy[source];
    for (int key : keys)
        setHeld(source, key, false);
}

bool VirtualKeys::isHeld(int key) {
    for (const std::set<int>& keys : heldBy)
        if (keys.count(key))
            return true;
    return false;
}

int VirtualKeys::pollKey(GLFWwindow* w, int key) {
    // The keyboard's set is not asked, since glfwGetKey answers for it below; its short presses
    // still count through pressedSinceStep.
    if (heldBy[touch].count(key) || heldBy[pad].count(key) || pressedSinceStep.count(key))
        return GLFW_PRESS;
    return w ? glfwGetKey(w, key) : GLFW_RELEASE;
}

void VirtualKeys::stepTaken() {
    pressedSinceStep.clear();
}

bool VirtualKeys::keyboardEvent(int key, int action) {
    last = keyboard;
    if (action == GLFW_PRESS) {
        heldBy[keyboard].insert(key);
        pressedSinceStep.insert(key);
    } else if (action == GLFW_RELEASE)
        heldBy[keyboard].erase(key);
    return action == GLFW_REPEAT || !heldByOthers(keyboard, key);
}

VirtualKeys::Source VirtualKeys::lastUsed() {
    return last;
}

void VirtualKeys::noteUsed(Source source) {
    last = source;
}

void VirtualKeys::reset() {
    for (std::set<int>& keys : heldBy)
        keys.clear();
    pressedSinceStep.clear();
    last = keyboard;
}
