#include "base/LargeBlocks.h"

#include <malloc.h>

namespace {

// Blocks from this size up get mappings of their own; setting it also stops glibc from
// raising it as large blocks are freed.
constexpr int mappedFrom = 256 * 1024;
// An arena gives back free memory at its top beyond this much.
constexpr int trimmedBeyond = 1024 * 1024;

} // namespace

void LargeBlocks::giveBackWhenFreed()
{
    mallopt(M_MMAP_THRESHOLD, mappedFrom);
    mallopt(M_TRIM_THRESHOLD, trimmedBeyond);
}

void LargeBlocks::giveBackFreed()
{
    malloc_trim(0);
}
