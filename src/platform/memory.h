#pragma once

// Tunes the heap for the game's large blocks, once, before start-up allocates them. On POSIX
// systems (posix/memory.cpp, also the browser's) through the C library's mallopt; Windows'
// heap needs nothing (windows/memory.cpp).
void keepLargeBlocksMapped();
