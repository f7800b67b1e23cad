// Fixtures that load the driver through the loader, in a scratch folder of
// their own, with the platform stand-ins back at their defaults afterwards.
#pragma once
#include "loader/loader.h"
#include "scratch.h"

class DriverTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Fixtures that set switches before the load return false and load later.
  virtual bool loadsAtSetUp() { return true; }
  void loadDriver();
  template <class F>
  F entry(const char* name) {
    return reinterpret_cast<F>(loaderDriverEntry(name));
  }
  ScratchFolder* scratch() { return scratch_; }

 private:
  ScratchFolder* scratch_ = nullptr;
};
