// The GL procedure table: the count word, 390 typed slots in the standard
// order (336 GL 1.1 commands, 54 extension slots) and three zero words.
#pragma once
#include <GL/gl.h>
#include <cstdint>
#include <type_traits>

#define GL_SLOT(n, R, name, Short, P, A) using PFN_##name = R(*) P;
#include "gl_slots.def"
#undef GL_SLOT

constexpr uint32_t kGlCoreSlotCount = 336;
constexpr uint32_t kGlSlotCount = 390;

enum GlSlot : uint32_t {
#define GL_SLOT(n, R, name, Short, P, A) kSlot_##name = n,
#include "gl_slots.def"
#undef GL_SLOT
};

struct DispatchSlots {
#define GL_SLOT(n, R, name, Short, P, A) PFN_##name name;
#include "gl_slots.def"
#undef GL_SLOT
};
static_assert(sizeof(DispatchSlots) == kGlSlotCount * sizeof(void*));

struct ContextDispatchTable {
  uint32_t count;        // always 336
  uint32_t countPad;     // the count word is padded to pointer alignment
  DispatchSlots slots;
  uintptr_t tail[3];     // zero
};

// Untyped view of slot s, for code that patches or compares single slots.
inline void** dispatchSlotArray(ContextDispatchTable* t) {
  return reinterpret_cast<void**>(&t->slots);
}
inline void* const* dispatchSlotArray(const ContextDispatchTable* t) {
  return reinterpret_cast<void* const*>(&t->slots);
}

// Total bytes of a command's arguments on the 32-bit target: a double takes
// eight, every other argument (pointers included) four.
template <class R, class... A>
constexpr int stdcallArgumentBytes(R (*)(A...)) {
  return (0 + ... + (sizeof(A) == 8 && !std::is_pointer_v<A> ? 8 : 4));
}
