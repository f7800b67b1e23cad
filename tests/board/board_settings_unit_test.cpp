// The board settings reader: environment first, then the registry, else
// the caller's default.
#include <gtest/gtest.h>
#include "board/board_settings.h"
#include "scratch.h"

namespace {
constexpr char kKey[] = "SOFTWARE\\Korvel\\Panelkeep\\Current Settings";

class BoardSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { resetHostStandIns(); }
  void TearDown() override { resetHostStandIns(); }
};

TEST_F(BoardSettingsTest, TheEnvironmentComesFirstThenTheRegistryElseTheDefaultStands) {
  struct Case {
    const char* environment;
    long registry;   // -1: no value
    BOOL found;
    int32_t result;
  };
  // An environment value wins even when it is not a number: "on" gives 0, still counts as found,
  // and the registry's 3 is ignored. Only the row with neither source leaves the 42.
  for (const Case& c : {Case{"7", 3, TRUE, 7}, Case{nullptr, 3, TRUE, 3}, Case{nullptr, -1, FALSE, 42},
                        Case{"on", 3, TRUE, 0}, Case{"-2", -1, TRUE, -2}}) {
    // Must also drop the variable set by the row before: the second row expects the registry's 3,
    // not the first row's 7.
    resetHostStandIns();
    if (c.environment) setenv("Ruro3Z.NoPost", c.environment, 1);
    if (c.registry >= 0) HostTestRegistrySet(kKey, "Ruro3Z.NoPost", static_cast<DWORD>(c.registry));
    int32_t result = 42;
    EXPECT_EQ(__wglReadBoardSetting("Ruro3Z.NoPost", &result), c.found);
    EXPECT_EQ(result, c.result);
  }
}

TEST_F(BoardSettingsTest, TheKeyIsFoundWhateverItsCaseAndOtherNamesAreNotTaken) {
  // Stored in lower case, unlike the path in `kKey`, and still found by the reader.
  HostTestRegistrySet("software\\korvel\\panelkeep\\current settings", "Ruro3Z.DefaultFlipFlags", 9);
  int32_t result = 1;
  EXPECT_TRUE(__wglReadBoardSetting("Ruro3Z.DefaultFlipFlags", &result));
  EXPECT_EQ(result, 9);
  result = 1;
  EXPECT_FALSE(__wglReadBoardSetting("Ruro3Z.ForcePrimaryPitch", &result));
  // A name that is not found leaves the caller's value untouched.
  EXPECT_EQ(result, 1);
}
}  // namespace
