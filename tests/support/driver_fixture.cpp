#include "driver_fixture.h"

void DriverTest::SetUp() {
  resetHostStandIns();
  scratch_ = new ScratchFolder;
  if (loadsAtSetUp()) loadDriver();
}

void DriverTest::loadDriver() { ASSERT_TRUE(loaderLoadDriver()); }

void DriverTest::TearDown() {
  loaderUnloadDriver();
  delete scratch_;
  scratch_ = nullptr;
  resetHostStandIns();
}
