/*
 * Answers with a constant true, so the choice never varies at run time.
 */
#include "platform/glerrors.h"

bool glErrorsReadEachCall() {
    return true;
}
