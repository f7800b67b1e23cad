// glArrayElement, glDrawArrays and glDrawElements with their EXT and
// list-compile forms.
#include <algorithm>
#include <cstring>
#include "array_fetch.h"
#include "array_path.h"
#include "gl/raster/frame_buffers.h"
#include "gl_error.h"
#include "wgl_process.h"

namespace {
using PointerCommand = void (*)(const GLvoid*);
using UnitCommand = void (*)(GLenum, const GLvoid*);

// Replays one element as immediate commands, one for each enabled array, using the command stored
// with that array.
void sendElement(RenderingContext* ctx, GLint i) {
  const uint32_t on = ctx->arrayEnables;
  auto send = [i](const ArrayDescriptor& d) {
    // The commands are stored under one common type and must be cast back to their real signature
    // before the call. Texture commands differ, as they take the unit first.
    reinterpret_cast<PointerCommand>(d.commandProc)(__glArrayAddress(d.pointer, d.effectiveStride, i));
  };
  if (on & ArrayNormal) send(ctx->normalArray);
  if (on & ArrayColor) send(ctx->colorArray);
  const TexCoordArrayPair& t = ctx->texCoordArrays;
  for (int u = 0; u < 2; ++u)
    if (on & (ArrayTexCoord0 << u))
      reinterpret_cast<UnitCommand>(t.commandProc[u])(GLenum(GL_TEXTURE0_ARB + u),
                                                      __glArrayAddress(t.pointer[u], t.effectiveStride[u], i));
  if (on & ArrayIndex) send(ctx->indexArray);
  if (on & ArrayEdgeFlag) send(ctx->edgeFlagArray);
  // The vertex must go last: it is the command that emits, and it picks up the attributes sent
  // before it.
  if (on & ArrayVertex) send(ctx->vertexArray);
}

// The state handling of the draw commands; false when the call ends here.
bool enterDraw(RenderingContext* ctx) {
  // State 1 rejects the call before any state is touched, while state 2 means that validation is
  // still pending.
  if (ctx->beginState == 1) return __glSetError(GL_INVALID_OPERATION), false;
  if (ctx->beginState == 2) {
    ctx->validateProc(ctx);
    ctx->beginState = 0;
    // A matrix, viewport, lighting or array change: a held range is stale.
    ctx->arrayFlags |= kArrayFetchPerBatch;
    // A polygon mode change alone runs no array picker, yet lines need the
    // generic layout, which reads the edge flags.
    const bool generic = ctx->renderMode == GL_FEEDBACK || ctx->polygonModeFront != GL_FILL ||
                         ctx->polygonModeBack != GL_FILL;
    // A negative column marks the generic layout, so the picker runs only when the need and the
    // current choice differ. Switching from fill to lines with column 3 in use makes `generic`
    // true against false, and the procedures are chosen again.
    if (generic != (ctx->arrayLayoutColumn < 0)) ctx->chooseArrayProcs(ctx);
  }
  return true;
}

// The current attributes the copy-current fetches read.
void currentAttributes(const RenderingContext* ctx, float out[20]) {
  // Layout of the 20 floats: 0 to 2 normal, 3 to 6 colour, 7 index, 8 to 15 the coordinates of
  // both texture units, 16 edge flag.
  std::memcpy(out, ctx->currentNormal, 3 * sizeof(float));
  std::memcpy(out + 3, ctx->currentScaledColor, 4 * sizeof(float));
  out[7] = ctx->currentIndex;
  std::memcpy(out + 8, ctx->currentTexCoord, 8 * sizeof(float));
  out[16] = float(ctx->currentEdgeFlag);
  // The unused tail must be cleared because the snapshots are compared over all 20 floats, and
  // stray values would look like a change.
  out[17] = out[18] = out[19] = 0.0f;
}

bool insideLock(const RenderingContext* ctx, int32_t lo, int32_t hi) {
  // Both ends of the element range are inclusive. A lock at 10 with count 5 accepts 10 to 14 and
  // rejects 15.
  return lo >= ctx->lockFirst && hi < ctx->lockFirst + ctx->lockCount;
}

// Processes a held locked range when it is stale; false when the call must
// be fetched batch by batch instead (no range held, or elements outside it).
bool useHeldRange(RenderingContext* ctx, int32_t lo, int32_t hi) {
  if (!(ctx->arrayFlags & kArrayRangeHeld) || !insideLock(ctx, lo, hi)) {
    // The flag outlasts this call, so the next draw that does fit a held range processes that
    // range again.
    ctx->arrayFlags |= kArrayFetchPerBatch;
    return false;
  }
  float now[20];
  currentAttributes(ctx, now);
  // Arrays that are switched off are filled from the current attributes, so a change there makes
  // the held records stale as well. The comparison is by bytes; a switch between 0.0 and -0.0
  // merely costs a reprocess.
  if (std::memcmp(now, ctx->lockedAttributes, sizeof now) != 0) ctx->arrayFlags |= kArrayFetchPerBatch;
  if (ctx->arrayFlags & kArrayFetchPerBatch) {
    // The transforms must be set before the batch runs. The whole locked range is processed, not
    // just this draw's part, with element `lockFirst` at record 0; for a lock at 10, element 12
    // sits in record 2.
    __glSetArrayTransforms(ctx, ctx->vertexArray.size);
    ctx->arrayBatchProc(ctx, 0, ctx->lockFirst, ctx->lockCount);
    ctx->arrayFlags &= ~uint32_t(kArrayFetchPerBatch);
    std::memcpy(ctx->lockedAttributes, now, sizeof now);
  }
  return true;
}

// Steps 3 to 6 of the draw commands: bracket, fallback or array draw.
void drawArrays(RenderingContext* ctx, GLenum mode, int32_t first, int32_t count, const uint32_t* list) {
  // The mask has one bit per primitive mode, so GL_TRIANGLES, which is 4, tests bit 4. The same
  // answer decides the close at the end, which keeps the pair balanced.
  const bool bracket = (ctx->arrayAccessMask >> mode) & 1;
  if (bracket) __glOpenBufferAccess(ctx);
  // Without a vertex array, or with colour material on, the batches are bypassed and each element
  // goes through the dispatch table as immediate commands.
  if (ctx->arrayFlags & (kArrayNoVertices | kArrayColorMaterial)) {
    DispatchSlots& s = ctx->dispatchTable.slots;
    s.glBegin(mode);
    for (int32_t k = 0; k < count; ++k) s.glArrayElement(list ? GLint(list[k]) : first + k);
    s.glEnd();
  } else {
    // Callers guarantee a count above zero, so the range is never empty: first 5 and count 3 give
    // 5 to 7.
    int32_t lo = first, hi = first + count - 1;
    if (list) {
      auto [mn, mx] = std::minmax_element(list, list + count);
      // Indices are unsigned. Without the clamp 0xFFFFFFFF would turn into -1, and as `hi` it
      // would pass the upper test of the lock range.
      lo = int32_t(std::min<uint32_t>(*mn, 0x7FFFFFFF));
      hi = int32_t(std::min<uint32_t>(*mx, 0x7FFFFFFF));
    }
    // A held range has its transforms set when it is processed, so only the batch by batch path
    // sets them here.
    if (!useHeldRange(ctx, lo, hi)) __glSetArrayTransforms(ctx, ctx->vertexArray.size);
    // Every need is still to do unless a board batch transform of this
    // draw says otherwise.
    ctx->boardTransformKey = -1;
    ctx->arrayDrawProcs[mode](ctx, list ? 0 : first, count, list);
  }
  if (bracket) __glCloseBufferAccess(ctx);
}

bool checkDrawArrays(RenderingContext* ctx, GLenum mode, GLint first, GLsizei count) {
  // Pending state is validated before the arguments are looked at, so even a call with count 0
  // brings the context up to date.
  if (!enterDraw(ctx)) return false;
  if (first < 0 || count < 0) return __glSetError(GL_INVALID_VALUE), false;
  // GL_POLYGON is the highest primitive mode. This test is also what keeps `mode` inside the mask
  // shift and the table of draw procedures.
  if (mode > GL_POLYGON) return __glSetError(GL_INVALID_ENUM), false;
  // A count of zero is no error; the draw simply ends here.
  return count > 0;
}

bool checkDrawElements(RenderingContext* ctx, GLenum mode, GLsizei count, GLenum type) {
  if (!enterDraw(ctx)) return false;
  if (count < 0) return __glSetError(GL_INVALID_VALUE), false;
  if (mode > GL_POLYGON) return __glSetError(GL_INVALID_ENUM), false;
  if (type != GL_UNSIGNED_INT && type != GL_UNSIGNED_BYTE && type != GL_UNSIGNED_SHORT)
    return __glSetError(GL_INVALID_ENUM), false;
  return count > 0;
}

template <class T>
void widen(uint32_t* out, const GLvoid* indices, GLsizei count) {
  const T* in = static_cast<const T*>(indices);
  // Both source types are unsigned, so the values are zero-extended: the byte 0xFF becomes 255.
  for (GLsizei k = 0; k < count; ++k) out[k] = in[k];
}

// The 32-bit index list of glDrawElements: the caller's, or a widened copy
// the caller frees; null when the copy cannot be had.
uint32_t* indexList(RenderingContext* ctx, GLenum type, GLsizei count, const GLvoid* indices, bool* owned) {
  *owned = type != GL_UNSIGNED_INT;
  // This is the application's own memory with its const cast away, so the list must not be written
  // to or freed.
  if (!*owned) return static_cast<uint32_t*>(const_cast<GLvoid*>(indices));
  auto* list = static_cast<uint32_t*>(ctx->imports.allocMemory(ctx, size_t(count) * 4));
  if (!list) return __glSetError(GL_OUT_OF_MEMORY), nullptr;
  if (type == GL_UNSIGNED_BYTE) widen<GLubyte>(list, indices, count);
  else widen<GLushort>(list, indices, count);
  return list;
}

template <class Element>
void compileElements(RenderingContext* ctx, GLenum mode, GLsizei count, Element element) {
  DispatchSlots& s = ctx->dispatchTable.slots;
  s.glBegin(mode);
  // Values are read from the client arrays during this call, so later changes to those arrays do
  // not affect what was sent.
  for (GLsizei k = 0; k < count; ++k) sendElement(ctx, element(k));
  s.glEnd();
}
}  // namespace

extern "C" void glArrayElement(GLint i) { sendElement(__glGetCurrentContext(), i); }
extern "C" void __glArrayElementEXT(GLint i) { sendElement(__glGetCurrentContext(), i); }

extern "C" void glDrawArrays(GLenum mode, GLint first, GLsizei count) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (checkDrawArrays(ctx, mode, first, count)) drawArrays(ctx, mode, first, count, nullptr);
}

extern "C" void __glDrawArraysEXT(GLenum mode, GLint first, GLsizei count) { glDrawArrays(mode, first, count); }

extern "C" void glDrawElements(GLenum mode, GLsizei count, GLenum type, const GLvoid* indices) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (!checkDrawElements(ctx, mode, count, type)) return;
  bool owned = false;
  uint32_t* list = indexList(ctx, type, count, indices, &owned);
  // Also reached when the caller passes null 32-bit indices; that draw ends without an error.
  // After a failed allocation there is nothing to free, although `owned` is true.
  if (!list) return;
  drawArrays(ctx, mode, 0, count, list);
  // The draw procedures read the list, so a widened copy has to live until `drawArrays` returns.
  if (owned) ctx->imports.freeMemory(ctx, list);
}

extern "C" void __glCompileDrawArrays(GLenum mode, GLint first, GLsizei count) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (checkDrawArrays(ctx, mode, first, count))
    compileElements(ctx, mode, count, [first](GLsizei k) { return first + k; });
}

extern "C" void __glCompileDrawArraysEXT(GLenum mode, GLint first, GLsizei count) {
  __glCompileDrawArrays(mode, first, count);
}

extern "C" void __glCompileDrawElements(GLenum mode, GLsizei count, GLenum type, const GLvoid* indices) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (!checkDrawElements(ctx, mode, count, type)) return;
  // The type was checked above, so the last branch can only be GL_UNSIGNED_BYTE. Indices are read
  // in place, without a widened copy.
  if (type == GL_UNSIGNED_INT)
    compileElements(ctx, mode, count, [indices](GLsizei k) { return GLint(static_cast<const GLuint*>(indices)[k]); });
  else if (type == GL_UNSIGNED_SHORT)
    compileElements(ctx, mode, count, [indices](GLsizei k) { return GLint(static_cast<const GLushort*>(indices)[k]); });
  else
    compileElements(ctx, mode, count, [indices](GLsizei k) { return GLint(static_cast<const GLubyte*>(indices)[k]); });
}

// An alias needs its target defined in this same file under an unmangled name, which extern "C"
// provides. Both compile names run the very same code.
extern "C" void __glCompileArrayElement(GLint i) __attribute__((alias("__glArrayElementEXT")));
extern "C" void __glCompileArrayElementEXT(GLint i) __attribute__((alias("__glArrayElementEXT")));
