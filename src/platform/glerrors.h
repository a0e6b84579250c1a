#pragma once

// Whether the guarded GL call reads GL's error flag before and after each call. The desktop's
// driver answers at once (posix/glerrors.cpp); WebGL's getError waits for Chromium's GPU process
// each time, which held the game to a frame or two a second, so the browser reads the flag about
// once a second instead (web/glerrors.cpp, web/platform.cpp).
bool glErrorsReadEachCall();
