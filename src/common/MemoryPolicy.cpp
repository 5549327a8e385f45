#include "common/MemoryPolicy.h"

// Any C library header defines __GLIBC__ on glibc; without one the checks
// below see nothing and the policy silently compiles to nothing.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace common {

void returnLargeBuffersToSystem() {
#if defined(__GLIBC__)
    // A fixed threshold also turns off the adjustment described above.
    // Blocks of 1 MB and more are rare here: pictures and encoded files.
    constexpr int kOwnMappingFrom = 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, kOwnMappingFrom);
    mallopt(M_TRIM_THRESHOLD, 2 * kOwnMappingFrom);
#endif
}

void shareOneHeap() {
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 1);
#endif
}

void giveBackFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace common
