#include "base/AllocatorArenas.h"

#include <cstdlib> // defines __GLIBC__ with the C library's first header

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace kiv {

void LimitAllocatorArenas()
{
#ifdef __GLIBC__
    mallopt(M_ARENA_MAX, 2);
#endif
}

} // namespace kiv
