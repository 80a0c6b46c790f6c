/*
 * Pins glibc's mapping threshold at 262144 bytes, which also stops its automatic growth; with
 * other C libraries the call does nothing.
 */
#include "platform/framework/Memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void ReturnLargeBlocksToSystem() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}
