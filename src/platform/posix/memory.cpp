#include "platform/memory.h"

#include <malloc.h>

// Decoded images and full-screen textures (8 MB each) get pages of their own and give them back
// when freed. Left to glibc, the first such free raises the mapping threshold, later ones land
// in the heap, and the holes they leave let resident memory creep up with every transition. The
// heap keeps up to 64 MB free at its top, so that the room taken for the driver's busiest
// frames stays and the driver's buffers do not grow and shrink it in every frame.
void keepLargeBlocksMapped() {
    mallopt(M_MMAP_THRESHOLD, 4 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
}
