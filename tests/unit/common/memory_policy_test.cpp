#include "common/MemoryPolicy.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#include <unistd.h>
#endif

namespace {

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)

constexpr std::size_t kScreen4k = 3840u * 2160u * 4u;
constexpr std::size_t kScreen1080 = 1920u * 1080u * 4u;

long residentBytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

// glibc's default raises its mapping threshold to the size of the last large
// block freed: a 1080p picture allocated after a 4K one was freed would come
// from the heap and stay resident after it goes.
TEST(MemoryPolicy, LargeBlockAfterALargerOneWasFreed_GetsItsOwnMapping) {
    platform::returnLargeBuffersToSystem();
    void* first = std::malloc(kScreen4k);
    ASSERT_NE(first, nullptr);
    std::free(first);

    const std::size_t mappedBefore = mallinfo2().hblkhd;
    void* second = std::malloc(kScreen1080);
    ASSERT_NE(second, nullptr);
    const std::size_t mappedWhileHeld = mallinfo2().hblkhd;
    std::free(second);

    EXPECT_GE(mappedWhileHeld, mappedBefore + kScreen1080);
}

TEST(MemoryPolicy, GiveBack_ReturnsFreedPagesBetweenBlocksStillInUse) {
    platform::returnLargeBuffersToSystem();
    // Blocks under the mapping threshold come from the heap. Every other one
    // is freed: the blocks left in use between them keep the heap from
    // simply shrinking, so only giving pages back returns them.
    constexpr std::size_t kBlock = 256 * 1024;
    constexpr int kBlocks = 64;
    std::vector<void*> blocks;
    for (int i = 0; i < kBlocks; ++i) {
        blocks.push_back(std::malloc(kBlock));
        ASSERT_NE(blocks.back(), nullptr);
        std::memset(blocks.back(), 1, kBlock);
    }
    for (int i = 0; i < kBlocks; i += 2) {
        std::free(blocks[static_cast<std::size_t>(i)]);
    }
    const long before = residentBytes();
    platform::giveBackFreedMemory();
    const long after = residentBytes();
    for (int i = 1; i < kBlocks; i += 2) {
        std::free(blocks[static_cast<std::size_t>(i)]);
    }

    EXPECT_GT(before - after, static_cast<long>(kBlock) * kBlocks / 4);
}

#endif

} // namespace
