#include "common/MemoryPolicy.h"

#include <gtest/gtest.h>

#include <cstdio>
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

// Whether a 1080p block allocated after a 4K one was freed gets a mapping of
// its own. glibc's default raises its mapping threshold to the size of the
// last large block freed: without the policy it would come from the heap and
// stay resident after it goes.
bool largeBlockGetsItsOwnMapping() {
    common::returnLargeBuffersToSystem();
    void* first = std::malloc(kScreen4k);
    if (first == nullptr) {
        return false;
    }
    std::free(first);

    const std::size_t mappedBefore = mallinfo2().hblkhd;
    void* second = std::malloc(kScreen1080);
    const std::size_t mappedWhileHeld = mallinfo2().hblkhd;
    std::free(second);
    if (second == nullptr || mappedWhileHeld < mappedBefore + kScreen1080) {
        std::fprintf(stderr, "mapped %zu bytes before, %zu while the block was held\n",
                     mappedBefore, mappedWhileHeld);
        return false;
    }
    return true;
}

// In a process of its own, which gtest starts afresh from this binary: malloc
// serves a block from free heap space before it looks at the mapping
// threshold at all, and the tests before this one in the same process leave
// more than 8 MB free in the heap (pictures they allocated before any policy
// was set), so there the block came from the heap whatever the policy.
TEST(MemoryPolicy, LargeBlockAfterALargerOneWasFreed_GetsItsOwnMapping) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(largeBlockGetsItsOwnMapping() ? 0 : 1), testing::ExitedWithCode(0), "");
}

TEST(MemoryPolicy, GiveBack_ReturnsFreedPagesBetweenBlocksStillInUse) {
    common::returnLargeBuffersToSystem();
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
    common::giveBackFreedMemory();
    const long after = residentBytes();
    for (int i = 1; i < kBlocks; i += 2) {
        std::free(blocks[static_cast<std::size_t>(i)]);
    }

    EXPECT_GT(before - after, static_cast<long>(kBlock) * kBlocks / 4);
}

#endif

} // namespace
