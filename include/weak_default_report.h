// One weak default as the driver reports it to the test programs.
#pragma once
#include <cstdint>

struct WeakDefaultMember {
  const char* family;
  const char* procedure;
  const void* linked;        // the definition calls reach
  const void* weakDefault;   // the family's default; equal to `linked` while it stands in
};
