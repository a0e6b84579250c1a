#include "platform/memory.h"

// Windows' heap already maps large blocks on their own and gives them back when freed.
void keepLargeBlocksMapped() {}
