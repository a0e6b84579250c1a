/*
 * Polls only the pads: keyboard and mouse arrive as events.
 */
#include "input/platforminput.h"

#include "input/gamepads.h"

void pollPlatformInput() {
    Gamepads::poll();
}
