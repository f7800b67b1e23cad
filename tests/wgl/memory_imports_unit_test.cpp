// The memory procedures behind every block of the driver.
#include <cstring>
#include "scratch.h"
#include "memory_imports.h"

namespace {
class MemoryImports : public ::testing::Test {
 protected:
  void SetUp() override { resetHostStandIns(); }
  void TearDown() override { resetHostStandIns(); }
  // Bytes run 1, 2, 3 and so on, so in a ten-byte block none is 0 and copied data can be told from
  // zero fill.
  unsigned char* filled(size_t bytes) {
    auto* p = static_cast<unsigned char*>(__wglImportAlloc(nullptr, bytes));
    for (size_t i = 0; i < bytes; ++i) p[i] = static_cast<unsigned char>(i + 1);
    return p;
  }
};

TEST_F(MemoryImports, BlocksStartZeroedAndEmptyRequestsGiveNothing) {
  auto* p = static_cast<unsigned char*>(__wglImportCalloc(nullptr, 3, 7));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(HostGlobalSize(p), 21u);
  for (int i = 0; i < 21; ++i) EXPECT_EQ(p[i], 0);
  __wglImportFree(nullptr, p);
  EXPECT_EQ(__wglImportAlloc(nullptr, 0), nullptr);
  EXPECT_EQ(__wglImportCalloc(nullptr, 0, 4), nullptr);
  EXPECT_EQ(__wglImportCalloc(nullptr, 4, 0), nullptr);
  __wglImportFree(nullptr, nullptr);
}

TEST_F(MemoryImports, AnOverflowingCountTimesSizeFails) {
  long before = HostTestLiveAllocations();
  EXPECT_EQ(__wglImportCalloc(nullptr, SIZE_MAX / 2, 3), nullptr);
  // With a 64-bit size_t, 2^33 times 2^33 is 2^66, which wraps to 0; the product alone cannot
  // reveal the overflow.
  EXPECT_EQ(__wglDrawableCalloc(size_t{1} << 33, size_t{1} << 33), nullptr);
  EXPECT_EQ(HostTestLiveAllocations(), before);
}

TEST_F(MemoryImports, ShrinkingCopiesTheNewSize) {
  unsigned char* p = filled(10);
  auto* q = static_cast<unsigned char*>(__wglImportRealloc(nullptr, p, 4));
  ASSERT_NE(q, nullptr);
  // Even a shrink moves the data to a new block, so pointers into the old one go stale.
  EXPECT_NE(q, p);
  EXPECT_EQ(HostGlobalSize(q), 4u);
  EXPECT_EQ(std::memcmp(q, "\1\2\3\4", 4), 0);
  __wglImportFree(nullptr, q);
}

TEST_F(MemoryImports, GrowingCopiesTheOldSizeAndLeavesTheRestZero) {
  unsigned char* p = filled(10);
  auto* q = static_cast<unsigned char*>(__wglImportRealloc(nullptr, p, 100));
  ASSERT_NE(q, nullptr);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(q[i], i + 1);
  // Only the old 10 bytes may be copied, as reading 100 would run past the old block; the other 90
  // must be zero.
  for (int i = 10; i < 100; ++i) EXPECT_EQ(q[i], 0);
  __wglImportFree(nullptr, q);
}

TEST_F(MemoryImports, ResizeToZeroFreesAndAFailedResizeKeepsTheOldBlock) {
  long before = HostTestLiveAllocations();
  unsigned char* p = filled(10);
  EXPECT_EQ(__wglImportRealloc(nullptr, p, 0), nullptr);
  EXPECT_EQ(HostTestLiveAllocations(), before);

  p = filled(10);
  // With 0 the very next allocation fails, which is the one the resize needs.
  HostTestFailAllocationAfter(0);
  // Null comes back here as it does for a resize to zero, but this time the old block lives on and
  // the caller must still free it.
  EXPECT_EQ(__wglImportRealloc(nullptr, p, 50), nullptr);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(p[i], i + 1);
  EXPECT_EQ(HostGlobalSize(p), 10u);
  __wglImportFree(nullptr, p);
  EXPECT_EQ(HostTestLiveAllocations(), before);
}

TEST_F(MemoryImports, ResizeOfNothingAllocates) {
  auto* q = static_cast<unsigned char*>(__wglDrawableRealloc(nullptr, 8));
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(HostGlobalSize(q), 8u);
  __wglDrawableFree(q);
}
}  // namespace
