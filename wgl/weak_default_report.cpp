// For the test programs: each weak default of include/weak_defaults.def with
// the definition the driver links in its place, so a test can tell a family
// still standing in, wholly replaced, or (a fault) partly replaced.
#include "driver_export.h"
#include "weak_default_report.h"

struct RenderingContext;
struct NameSpace;
struct SpecularTable;
struct ColorBuffer;

#define WEAK_DEFAULT(family, R, name, P) \
  R name P;                              \
  extern "C" R name##WeakDefault P;
#include "weak_defaults.def"
#undef WEAK_DEFAULT

namespace {
const WeakDefaultMember members[] = {
#define WEAK_DEFAULT(family, R, name, P) \
  {#family, #name, reinterpret_cast<const void*>(&name), reinterpret_cast<const void*>(&name##WeakDefault)},
#include "weak_defaults.def"
#undef WEAK_DEFAULT
    {nullptr, nullptr, nullptr, nullptr},   // keeps the table valid while no family is left
};
}  // namespace

DRIVER_EXPORT const WeakDefaultMember* __wglTestWeakDefaults(uint32_t* count) {
  *count = sizeof members / sizeof members[0] - 1;
  return members;
}
