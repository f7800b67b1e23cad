// glPushAttrib, glPopAttrib, glPushClientAttrib, glPopClientAttrib, the copy
// of state between contexts, and the release of the stacks' records.
#include "attrib_records.h"
#include "context_hooks.h"
#include "state_command.h"

namespace {
// Zeroed memory matters here: the copy pointers in a new record start null, so freeCopies can run
// on it at any time.
template <class T>
T* allocRecord(RenderingContext* ctx) {
  return static_cast<T*>(ctx->imports.allocZeroed(ctx, 1, sizeof(T)));
}

// Takes the pointer by reference and clears it, so releasing the same block again does nothing.
template <class T>
void release(RenderingContext* ctx, T*& block) {
  if (block) ctx->imports.freeMemory(ctx, block);
  block = nullptr;
}

void freeCopies(RenderingContext* ctx, AttribBlock& b) {
  release(ctx, b.lights);
  release(ctx, b.textureUnit0.env);
  release(ctx, b.textureUnit1.env);
  release(ctx, b.clipPlanes);
}

// Only reserves the memory; its contents are undefined until the groups are saved.
template <class T>
bool allocCopy(RenderingContext* ctx, T*& copy, int32_t count) {
  copy = static_cast<T*>(ctx->imports.allocMemory(ctx, sizeof(T) * size_t(count)));
  return copy != nullptr;
}

// The copies of the arrays the mask's groups hold; none is kept when one
// cannot be made.
bool allocCopies(RenderingContext* ctx, AttribBlock& b, GLbitfield mask) {
  // Once one allocation fails the later ones are skipped, and freeCopies releases those already
  // made. The copy pointers are overwritten without being freed, so the block must hold no copies
  // on entry; glPopAttrib ensures this by freeing them as it leaves a record.
  bool made = true;
  if (mask & GL_LIGHTING_BIT) made = allocCopy(ctx, b.lights, ctx->maxLights);
  if (made && (mask & GL_TEXTURE_BIT))
    made = allocCopy(ctx, b.textureUnit0.env, ctx->textureEnvCount) &&
           allocCopy(ctx, b.textureUnit1.env, ctx->textureEnvCount);
  if (made && (mask & GL_TRANSFORM_BIT)) made = allocCopy(ctx, b.clipPlanes, ctx->maxClipPlanes);
  if (!made) freeCopies(ctx, b);
  return made;
}

// Of a restored array: the pointer, size, type, strides, count, and the
// command glArrayElement sends and the fetch, both of the restored type.
void restoreArray(ArrayDescriptor& d, const ArrayDescriptor& s, bool withSize) {
  d.pointer = s.pointer;
  if (withSize) d.size = s.size;
  d.type = s.type;
  d.effectiveStride = s.effectiveStride;
  d.stride = s.stride;
  d.count = s.count;
  d.commandProc = s.commandProc;
  d.fetchProc = s.fetchProc;
}

// Does the work of restoreArray for one unit, as the pair keeps each field as an array indexed by
// unit.
void restoreTexCoordArray(TexCoordArrayPair& d, const TexCoordArrayPair& s, GLuint unit) {
  d.pointer[unit] = s.pointer[unit];
  d.size[unit] = s.size[unit];
  d.type[unit] = s.type[unit];
  d.effectiveStride[unit] = s.effectiveStride[unit];
  d.stride[unit] = s.stride[unit];
  d.count[unit] = s.count[unit];
  d.commandProc[unit] = s.commandProc[unit];
  d.fetchProc[unit] = s.fetchProc[unit];
}

// Only the client-active unit's texture-coordinate array comes back; the
// vertex buffer and the lock range stay as they are.
void restoreArrays(RenderingContext* ctx, const VertexArrayBlock& s) {
  ctx->vertexCacheKey = -1;
  restoreArray(ctx->vertexArray, s.vertexArray, true);
  restoreArray(ctx->colorArray, s.colorArray, true);
  // Normals always have three components and colour indexes one, so these two arrays have no size
  // to restore.
  restoreArray(ctx->normalArray, s.normalArray, false);
  restoreArray(ctx->indexArray, s.indexArray, false);
  // The unit is the one active at the time of the pop, not of the push, and the mask keeps the
  // index at 0 or 1.
  restoreTexCoordArray(ctx->texCoordArrays, s.texCoordArrays, ctx->clientActiveTexture & 1);
  // An edge flag array has no size or type of its own.
  const GLenum edgeFlagType = ctx->edgeFlagArray.type;
  restoreArray(ctx->edgeFlagArray, s.edgeFlagArray, false);
  // restoreArray has just overwritten the type with the saved one, so the value held from before
  // is put back.
  ctx->edgeFlagArray.type = edgeFlagType;
  ctx->arrayFormatKey = s.arrayFormatKey;
  ctx->arrayFieldMask = s.arrayFieldMask;
  ctx->arrayEnables = s.arrayEnables;
  ctx->arrayFlags = s.arrayFlags;
}
}  // namespace

extern "C" void glPushAttrib(GLbitfield mask) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (__glInsideBegin(ctx)) return;
  // The pointer names the next free slot, so it stands one past the last slot when the stack is
  // full: with a depth of 16, the seventeenth push overflows.
  if (ctx->attribStackPointer == ctx->attribStack + ctx->maxAttribStackDepth) return __glSetError(GL_STACK_OVERFLOW);
  AttribRecord*& record = *ctx->attribStackPointer;
  // A record is allocated the first time its depth is reached and then stays in its slot, so later
  // pushes to that depth reuse it.
  if (!record) record = allocRecord<AttribRecord>(ctx);
  // Everything that can fail happens before the pointer moves, so an error leaves the stack depth
  // as it was.
  if (!record || !allocCopies(ctx, record->block, mask)) return __glSetError(GL_OUT_OF_MEMORY);
  record->mask = mask;
  // The reference is bound to the slot itself, not to the pointer, so it still names this record
  // after the increment.
  ++ctx->attribStackPointer;
  __glSaveAttribGroups(ctx, &record->block, mask);
}

extern "C" void glPopAttrib() {
  RenderingContext* ctx = __glGetCurrentContext();
  if (__glInsideBegin(ctx)) return;
  if (ctx->attribStackPointer == ctx->attribStack) return __glSetError(GL_STACK_UNDERFLOW);
  AttribRecord* record = *--ctx->attribStackPointer;
  // The restore uses the mask given at the push and must come before freeCopies, which releases
  // the arrays that the saved groups point to.
  __glRestoreAttribGroups(ctx, record->block, record->mask);
  freeCopies(ctx, record->block);
  record->mask = 0;
  ctx->vertexCacheKey = -1;
}

extern "C" void glPushClientAttrib(GLbitfield mask) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (__glInsideBegin(ctx)) return;
  if (ctx->clientAttribStackPointer == ctx->clientAttribStack + ctx->maxClientAttribStackDepth)
    return __glSetError(GL_STACK_OVERFLOW);
  ClientAttribRecord*& record = *ctx->clientAttribStackPointer;
  if (!record) record = allocRecord<ClientAttribRecord>(ctx);
  if (!record) return __glSetError(GL_OUT_OF_MEMORY);
  record->mask = mask;
  if (mask & GL_CLIENT_PIXEL_STORE_BIT) {
    record->packState = ctx->packState;
    record->unpackState = ctx->unpackState;
  }
  // Assigning the context copies just its vertex-array part. The whole block is saved, although
  // restoreArrays takes back only some of it.
  if (mask & GL_CLIENT_VERTEX_ARRAY_BIT) record->arrays = *ctx;
  ++ctx->clientAttribStackPointer;
}

extern "C" void glPopClientAttrib() {
  RenderingContext* ctx = __glGetCurrentContext();
  if (__glInsideBegin(ctx)) return;
  if (ctx->clientAttribStackPointer == ctx->clientAttribStack) return __glSetError(GL_STACK_UNDERFLOW);
  // Stepping back first makes the pointer name the newest record, whose slot becomes the next free
  // one. The record itself is kept for reuse.
  ClientAttribRecord* record = *--ctx->clientAttribStackPointer;
  if (record->mask & GL_CLIENT_PIXEL_STORE_BIT) {
    ctx->packState = record->packState;
    ctx->unpackState = record->unpackState;
  }
  // Groups missing from the pushed mask were not saved this time, and the record may still hold
  // values from an earlier push, so each restore is tied to its bit.
  if (record->mask & GL_CLIENT_VERTEX_ARRAY_BIT) restoreArrays(ctx, record->arrays);
  record->mask = 0;
  __glMarkDirty(ctx, DirtyGeneral);
}

// The client stack works on client state: compiling a list runs it at once.
extern "C" void __glCompilePushClientAttrib(GLbitfield mask) { glPushClientAttrib(mask); }
extern "C" void __glCompilePopClientAttrib() { glPopClientAttrib(); }

// Copying a context onto itself is skipped, and the answer is 1 in either case.
uint8_t __glCopyContextState(RenderingContext* dst, RenderingContext* src, GLbitfield mask) {
  if (dst != src) __glCopyAttribGroups(dst, *src, mask);
  return 1;
}

void __glFreeAttribStackRecords(RenderingContext* ctx) {
  // Slots are filled from the bottom and popping leaves the records in place, so the first null
  // slot ends the used part. The walk goes by slots and not by the stack pointer, which also
  // reaches records already popped.
  if (ctx->attribStack)
    for (int32_t i = 0; i < ctx->maxAttribStackDepth && ctx->attribStack[i]; ++i) {
      // The copies go first, because the pointers to them live inside the record.
      freeCopies(ctx, ctx->attribStack[i]->block);
      release(ctx, ctx->attribStack[i]);
    }
  if (ctx->clientAttribStack)
    for (int32_t i = 0; i < ctx->maxClientAttribStackDepth; ++i) release(ctx, ctx->clientAttribStack[i]);
}
