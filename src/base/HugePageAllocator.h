#pragma once

#include <cstddef>
#include <memory>

namespace HugePages {

inline constexpr std::size_t size = 2 * 1024 * 1024;
// Tables from this size on take huge pages: one fault for a huge page costs less than the
// faults for this many bytes in small pages.
inline constexpr std::size_t threshold = size / 4;

// Memory for at least this many bytes, starting on a huge page; throws std::bad_alloc.
void *map(std::size_t bytes);
void unmap(void *data, std::size_t bytes);

} // namespace HugePages

// An allocator for tables that may grow to megabytes: those take whole 2 MiB pages, each of
// which costs the kernel one fault where the same memory in small pages costs 512. In a virtual
// machine a fault can cost more than the work that fills its page. Small tables come from the
// heap as usual.
template<typename T> class HugePageAllocator
{
public:
    using value_type = T;

    HugePageAllocator() = default;
    template<typename U> HugePageAllocator(const HugePageAllocator<U> &) {}

    T *allocate(std::size_t count)
    {
        if (count * sizeof(T) < HugePages::threshold)
            return std::allocator<T>().allocate(count);
        return static_cast<T *>(HugePages::map(count * sizeof(T)));
    }

    void deallocate(T *data, std::size_t count)
    {
        if (count * sizeof(T) < HugePages::threshold)
            return std::allocator<T>().deallocate(data, count);
        HugePages::unmap(data, count * sizeof(T));
    }

    friend bool operator==(const HugePageAllocator &, const HugePageAllocator &) { return true; }
};
