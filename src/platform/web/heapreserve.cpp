#include "platform/heapreserve.h"

// WebGL keeps the browser's drawing memory outside the game's heap.
HeapReserve::HeapReserve(size_t) {}

HeapReserve::~HeapReserve() {}
