// The board's stand-ins between tests: display driver and DirectDraw back
// at their defaults, no board settings in the environment, and a shared
// section of this test process's own (a second process it starts inherits it).
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include "host/ddraw_test_hooks.h"
#include "host/display_driver_test_hooks.h"

inline void useOwnSharedSections() {
  static const std::string dir = [] {
    if (const char* inherited = std::getenv("KORVEL_SHARED_SECTION_DIR")) return std::string(inherited);
    // A folder of this id left by an ended process would hand its sections on.
    std::string d = "/tmp/korvel-sections-" + std::to_string(getpid());
    std::error_code ec;
    std::filesystem::remove_all(d, ec);
    std::filesystem::create_directories(d);
    setenv("KORVEL_SHARED_SECTION_DIR", d.c_str(), 1);
    static pid_t owner = getpid();
    std::atexit([] {
      if (getpid() != owner) return;
      std::error_code ec;
      std::filesystem::remove_all(std::getenv("KORVEL_SHARED_SECTION_DIR"), ec);
    });
    return d;
  }();
  (void)dir;
}

inline void resetBoardStandIns() {
  useOwnSharedSections();
  HostBoardTestReset();
  HostDDrawTestReset();
  for (const char* name : {"Ruro3Z.ForcePrimaryPitch", "Ruro3Z.DefaultFlipFlags", "Ruro3Z.NoPost", "Ruro3Z.16BitTextures"})
    unsetenv(name);
}
