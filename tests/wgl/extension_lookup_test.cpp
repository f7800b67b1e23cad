// Extension lookup through the loader.
#include "driver_fixture.h"

namespace {
// Looks up an extension through the loader with no context current, expecting null, a last error
// and a logged message.
class LookupWithoutContext : public DriverTest {};

TEST_F(LookupWithoutContext, ReportsCode6AndReturnsNothing) {
  HostSetLastError(0);
  EXPECT_EQ(wglGetProcAddress("glActiveTextureARB"), nullptr);
  EXPECT_EQ(HostGetLastError(), 0xC0070006u);
  EXPECT_EQ(HostTestDebugOutput(), "WGL Message:System Error: (6):wglGetProcAddress\n");
}
}  // namespace
