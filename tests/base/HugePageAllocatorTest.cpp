/*
 * Tests HugePageAllocator, both directly and as a std::vector allocator. Requests of at least
 * HugePages::threshold bytes must return memory aligned to HugePages::size, while smaller ones
 * need not be. In every case the first and last elements must be writable, and values must survive
 * the vector's regrowths.
 */
#include "base/HugePageAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

namespace {

using Table = std::vector<std::uint32_t, HugePageAllocator<std::uint32_t>>;

bool onHugePageBoundary(const void *data)
{
    return reinterpret_cast<std::uintptr_t>(data) % HugePages::size == 0;
}

TEST(HugePageAllocatorTest, ATableGrownPastTheThresholdKeepsEveryValue)
{
    Table table;
    // Three huge pages' worth of elements plus five needs more than three pages, and the vector
    // must regrow several times on the way.
    const std::uint32_t count = 3 * HugePages::size / sizeof(std::uint32_t) + 5;
    for (std::uint32_t value = 0; value < count; ++value)
        table.push_back(value);
    EXPECT_TRUE(onHugePageBoundary(table.data()));
    std::vector<std::uint32_t> expected(count);
    std::iota(expected.begin(), expected.end(), 0u);
    EXPECT_TRUE(std::equal(table.begin(), table.end(), expected.begin(), expected.end()));
}

TEST(HugePageAllocatorTest, EveryElementOfEachSizeCanBeWrittenAndLargeOnesStartOnAHugePage)
{
    const std::size_t element = sizeof(std::uint32_t);
    const struct
    {
        std::size_t count;
        bool huge;
    } cases[] = {
        {HugePages::threshold / element - 1, false},
        {HugePages::threshold / element, true},
        {HugePages::size / element + 1, true},
        {5 * HugePages::size / element - 1, true},
    };
    HugePageAllocator<std::uint32_t> allocator;
    for (const auto &[count, huge] : cases) {
        std::uint32_t *data = allocator.allocate(count);
        data[0] = 1;
        data[count - 1] = 2;
        EXPECT_EQ(data[0], 1u) << count;
        EXPECT_EQ(data[count - 1], 2u) << count;
        if (huge)
            EXPECT_TRUE(onHugePageBoundary(data)) << count;
        allocator.deallocate(data, count);
    }
}

} // namespace
