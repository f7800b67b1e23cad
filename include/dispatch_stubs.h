// Stub entries: typed per command, they ignore their arguments, change
// nothing and return 0.
#pragma once
#include <type_traits>
#include "dispatch_table.h"

template <class R, class... A>
R __wglStubReturnZero(A...) {
  if constexpr (!std::is_void_v<R>) return R{};
}

template <class F>
struct StubOf;
template <class R, class... A>
struct StubOf<R (*)(A...)> {
  static constexpr R (*value)(A...) = &__wglStubReturnZero<R, A...>;
};

constexpr ContextDispatchTable makeStubDispatchTable() {
  ContextDispatchTable t{};
  t.count = kGlCoreSlotCount;
#define GL_SLOT(n, R, name, Short, P, A) t.slots.name = StubOf<PFN_##name>::value;
#include "gl_slots.def"
#undef GL_SLOT
  return t;
}
