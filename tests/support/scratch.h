// Test helpers over the platform stand-ins: reset, and scratch folders.
#pragma once
#include <gtest/gtest.h>
#include <string>
#include "host/kernel.h"
#include "host/test_hooks.h"

// Resets every host hook and environment switch the tests touch.
void resetHostStandIns();

class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;

 private:
  std::string path_;
  std::string previous_;
};

