/*
 * Leaves both streams as the process inherited them, redirecting nothing.
 */
#include "platform/diagnostics.h"

void sendDiagnosticsWhereSeen() {}
