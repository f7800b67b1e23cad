// Re-dispatch trampolines: re-enter a command through slot n of the current
// context's dispatchTable with the caller's arguments; the callee returns
// straight to the trampoline's caller.
#pragma once
#include "wgl_process.h"

template <uint32_t n, class F>
struct Redispatch;

template <uint32_t n, class R, class... A>
struct Redispatch<n, R (*)(A...)> {
  static R call(A... args) {
    auto target = reinterpret_cast<R (*)(A...)>(
        dispatchSlotArray(&__glGetCurrentContext()->dispatchTable)[n]);
    return target(args...);
  }
};

#define GL_REDISPATCH(name) (&Redispatch<kSlot_##name, PFN_##name>::call)

// The same for the vector commands glArrayElement sends, taking the element's
// address untyped: the command is called with its own type, never through a
// pointer of another function type.
template <uint32_t n, class F>
struct RedispatchElement;

template <uint32_t n, class T>
struct RedispatchElement<n, void (*)(const T*)> {
  static void call(const GLvoid* p) { Redispatch<n, void (*)(const T*)>::call(static_cast<const T*>(p)); }
};

template <uint32_t n, class T>
struct RedispatchElement<n, void (*)(GLenum, const T*)> {
  static void call(GLenum unit, const GLvoid* p) {
    Redispatch<n, void (*)(GLenum, const T*)>::call(unit, static_cast<const T*>(p));
  }
};

#define GL_REDISPATCH_ELEMENT(name) (&RedispatchElement<kSlot_##name, PFN_##name>::call)

// The trampolines the core re-enters itself through.
#define KORVEL_TRAMPOLINE(Short) \
  inline constexpr PFN_gl##Short __glRedispatch##Short = GL_REDISPATCH(gl##Short);
KORVEL_TRAMPOLINE(Begin)
KORVEL_TRAMPOLINE(Bitmap)
KORVEL_TRAMPOLINE(Color3bv)
KORVEL_TRAMPOLINE(Color3dv)
KORVEL_TRAMPOLINE(Color3fv)
KORVEL_TRAMPOLINE(Color3iv)
KORVEL_TRAMPOLINE(Color3sv)
KORVEL_TRAMPOLINE(Color3ubv)
KORVEL_TRAMPOLINE(Color3uiv)
KORVEL_TRAMPOLINE(Color3usv)
KORVEL_TRAMPOLINE(Color4bv)
KORVEL_TRAMPOLINE(Color4dv)
KORVEL_TRAMPOLINE(Color4fv)
KORVEL_TRAMPOLINE(Color4iv)
KORVEL_TRAMPOLINE(Color4sv)
KORVEL_TRAMPOLINE(Color4ubv)
KORVEL_TRAMPOLINE(Color4uiv)
KORVEL_TRAMPOLINE(Color4usv)
KORVEL_TRAMPOLINE(EdgeFlagv)
KORVEL_TRAMPOLINE(End)
KORVEL_TRAMPOLINE(Indexdv)
KORVEL_TRAMPOLINE(Indexfv)
KORVEL_TRAMPOLINE(Indexiv)
KORVEL_TRAMPOLINE(Indexsv)
KORVEL_TRAMPOLINE(Normal3bv)
KORVEL_TRAMPOLINE(Normal3dv)
KORVEL_TRAMPOLINE(Normal3fv)
KORVEL_TRAMPOLINE(Normal3iv)
KORVEL_TRAMPOLINE(Normal3sv)
KORVEL_TRAMPOLINE(Vertex2dv)
KORVEL_TRAMPOLINE(Vertex2f)
KORVEL_TRAMPOLINE(Vertex2fv)
KORVEL_TRAMPOLINE(Vertex2iv)
KORVEL_TRAMPOLINE(Vertex2sv)
KORVEL_TRAMPOLINE(Vertex3dv)
KORVEL_TRAMPOLINE(Vertex3fv)
KORVEL_TRAMPOLINE(Vertex3iv)
KORVEL_TRAMPOLINE(Vertex3sv)
KORVEL_TRAMPOLINE(Vertex4dv)
KORVEL_TRAMPOLINE(Vertex4fv)
KORVEL_TRAMPOLINE(Vertex4iv)
KORVEL_TRAMPOLINE(Vertex4sv)
KORVEL_TRAMPOLINE(Clear)
KORVEL_TRAMPOLINE(Accum)
KORVEL_TRAMPOLINE(CopyPixels)
KORVEL_TRAMPOLINE(ReadPixels)
KORVEL_TRAMPOLINE(DrawPixels)
KORVEL_TRAMPOLINE(ArrayElement)
KORVEL_TRAMPOLINE(ColorPointer)
KORVEL_TRAMPOLINE(DisableClientState)
KORVEL_TRAMPOLINE(EnableClientState)
KORVEL_TRAMPOLINE(IndexPointer)
KORVEL_TRAMPOLINE(Indexubv)
KORVEL_TRAMPOLINE(NormalPointer)
KORVEL_TRAMPOLINE(TexCoordPointer)
KORVEL_TRAMPOLINE(VertexPointer)
#undef KORVEL_TRAMPOLINE
