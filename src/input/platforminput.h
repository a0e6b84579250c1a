#pragma once

// The sources that are asked rather than heard, once a frame, after the window's events and
// before the update phase. The desktop asks its pads (input/desktop/desktopinput.cpp); the browser its
// fingers and the page's name field too (web/browserinput.cpp).
void pollPlatformInput();
