// The exported GL 1.1 entry points: each jumps through its slot of the
// calling thread's table, read afresh on every call.
#include "loader_state.h"

#define GL_SLOT(n, R, name, Short, P, A) \
  extern "C" R name P { return loaderSlots()->name A; }
#define GL_EXT_SLOT(n, R, name, Short, P, A)
#include "gl_slots.def"
#undef GL_EXT_SLOT
#undef GL_SLOT

namespace {
#define GL_SLOT(n, R, name, Short, P, A) \
  R forward_##name P { return loaderDriver.stubTable->slots.name A; }
#define GL_EXT_SLOT(n, R, name, Short, P, A)
#include "gl_slots.def"
#undef GL_EXT_SLOT
#undef GL_SLOT

constexpr ContextDispatchTable noContextTable() {
  ContextDispatchTable t{};
#define GL_SLOT(n, R, name, Short, P, A) t.slots.name = forward_##name;
#define GL_EXT_SLOT(n, R, name, Short, P, A)
#include "gl_slots.def"
#undef GL_EXT_SLOT
#undef GL_SLOT
  return t;
}
}  // namespace

constinit const ContextDispatchTable loaderNoContextTable = noContextTable();
