// The rasterizer switches, each in a process of its own: __GL_NULL_SPANLETS
// leaves every pixel alone while clears still work; under __GL_GENERIC_STORE
// the undithered store cases give the same pixels as the fast stores.
#include "picture_fixture.h"
#include "second_process.h"

namespace {

class SwitchTest : public PictureTest {
 protected:
  uint32_t switches() { return entry<uint32_t (*)()>("__glTestFastPathSwitches")(); }
};

// Runs only in the second process, where the switch is set.
class SwitchedProcess : public SwitchTest {
 protected:
  void SetUp() override {
    if (!inSecondProcess()) GTEST_SKIP() << "runs in the second process only";
    SwitchTest::SetUp();
  }
};

}  // namespace

TEST_F(SwitchTest, WithoutSpanletsTrianglesTouchNoPixelAndClearsStillWork) {
  EXPECT_EQ(runInSecondProcess("SwitchedProcess.WithoutSpanlets*", {"__GL_NULL_SPANLETS=1"}), 0);
}

TEST_F(SwitchTest, TheGenericStoreGivesThePixelsOfTheFastStores) {
  EXPECT_EQ(runInSecondProcess("SwitchedProcess.TheGenericStoreIsOn:Cases/StoreTest.*:-*Dithered*",
                               {"__GL_GENERIC_STORE=1"}),
            0);
}

TEST_F(SwitchTest, NoSwitchIsOnByDefault) {
  ASSERT_TRUE(onMemoryDc(32, 16, 16));
  rectangle(0, 0, 16, 16, 1, 1, 1);
  EXPECT_EQ(switches(), 0u);
}

TEST_F(SwitchedProcess, WithoutSpanlets) {
  ASSERT_TRUE(onMemoryDc(32, 16, 16));
  fill(0x123456);
  glEnable(GL_DEPTH_TEST);
  rectangle(0, 0, 16, 16, 1, 1, 1);
  EXPECT_EQ(switches(), 0x8u);
  EXPECT_EQ(countChanged(0x123456), 0);
  glClearColor(0, 0, 1, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  EXPECT_EQ(countChanged(0x0000FF), 0);
}

TEST_F(SwitchedProcess, TheGenericStoreIsOn) {
  ASSERT_TRUE(onMemoryDc(32, 16, 16));
  rectangle(0, 0, 16, 16, 1, 1, 1);
  EXPECT_EQ(switches(), 0x10u);
}
