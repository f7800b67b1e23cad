// The pixel commands that run at once while a list is compiled hold their
// immediate entries in the list-compile table.
#include <gtest/gtest.h>
#include "dispatch.h"

namespace {
TEST(ListCompileSlots, PixelStoreReadsAndMapQueriesRunAtOnce) {
  const auto& immediate = ImmediatePrototypeTable.slots;
  const auto& compile = ListCompilePrototypeTable.slots;
  EXPECT_EQ(compile.glPixelStorei, immediate.glPixelStorei);
  EXPECT_EQ(compile.glPixelStoref, immediate.glPixelStoref);
  EXPECT_EQ(compile.glReadPixels, immediate.glReadPixels);
  EXPECT_EQ(compile.glGetPixelMapfv, immediate.glGetPixelMapfv);
  EXPECT_EQ(compile.glGetPixelMapuiv, immediate.glGetPixelMapuiv);
  EXPECT_EQ(compile.glGetPixelMapusv, immediate.glGetPixelMapusv);
  EXPECT_NE(StubDispatchTable.slots.glDrawPixels, immediate.glDrawPixels);
  EXPECT_NE(StubDispatchTable.slots.glPixelMapusv, immediate.glPixelMapusv);
}
}  // namespace
