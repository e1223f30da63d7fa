#include "base/HugePageAllocator.h"

#include <cstdint>
#include <new>
#include <sys/mman.h>

namespace {

std::size_t wholePages(std::size_t bytes)
{
    return (bytes + HugePages::size - 1) & ~(HugePages::size - 1);
}

} // namespace

namespace HugePages {

void *map(std::size_t bytes)
{
    // One page more than asked, so that a boundary falls inside; the rest goes back at once.
    const std::size_t length = wholePages(bytes);
    void *mapped =
        mmap(nullptr, length + size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = wholePages(start);
    if (aligned > start)
        munmap(mapped, aligned - start);
    if (const std::size_t tail = start + size - aligned; tail > 0)
        munmap(reinterpret_cast<void *>(aligned + length), tail);
    // Without huge pages the kernel still maps small ones, only more slowly.
    madvise(reinterpret_cast<void *>(aligned), length, MADV_HUGEPAGE);
    return reinterpret_cast<void *>(aligned);
}

void unmap(void *data, std::size_t bytes)
{
    munmap(data, wholePages(bytes));
}

} // namespace HugePages
