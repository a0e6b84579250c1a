#include "platform/heapreserve.h"

// Windows' heap hands blocks this large straight back to the system when they are freed, so
// room touched ahead would not stay: none is taken.
HeapReserve::HeapReserve(size_t) {}

HeapReserve::~HeapReserve() {}
