/*
 * Does nothing, so shared code can call it without a platform check.
 */
#include "platform/debugger.h"

void breakIfDebuggerAttached() {}
