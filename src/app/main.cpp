#include "app/platform.h"
#include "app/source.h"

int main(int, char**) {
    enterGameFolder();
    if (!init())
        return 1;
    runFrameLoop();
    shutdown();
    return 0;
}
