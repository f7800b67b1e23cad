// glNewList and glEndList, the compile form of glBegin with its executors,
// and the ops that raise an error found while compiling each time the list
// runs.
#include "dispatch.h"
#include "gl/geometry/command_context.h"
#include "list_block.h"
#include "list_executors.h"
#include "name_space.h"

namespace {
// Begin opcodes from 1000, in this order of modes.
constexpr GLenum kBeginModes[10] = {GL_LINE_LOOP,      GL_LINE_STRIP,   GL_LINES,     GL_POINTS,     GL_POLYGON,
                                    GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN, GL_TRIANGLES, GL_QUAD_STRIP, GL_QUADS};

// The position in kBeginModes is the opcode less 1000, so GL_POINTS at position 3 gives 1003. That
// order must also match the playBegin indices below and the first ten entries of ListExecTable. An
// unknown mode gives -1.
int16_t beginOpcode(GLenum mode) {
  for (int i = 0; i < 10; ++i)
    if (kBeginModes[i] == mode) return int16_t(1000 + i);
  return -1;
}

// The op has no payload, so the address passed in is already that of the next record. glBegin is
// taken from the dispatch table at the time of playing, not of compiling.
template <int kIndex>
const void* playBegin(const void* payload) {
  __glGetCurrentContext()->dispatchTable.slots.glBegin(kBeginModes[kIndex]);
  return payload;
}

// Raises the error on each run; as with playBegin, there is no payload to step over.
template <GLenum kError>
const void* playError(const void* payload) {
  __glSetError(kError);
  return payload;
}

// The packed record keeps only the opcode, so the executor passed here must be the one
// ListExecTable holds for it. When the allocation fails nothing is appended.
void recordEmpty(RenderingContext* ctx, int16_t opcode, ListExecutorProc executor) {
  ListOp* op = __glAllocListOp(ctx, 0);
  if (!op) return;
  op->listOpcode = opcode;
  __glAppendListOp(ctx, op, executor);
}
}  // namespace

const void* __glPlayBeginLineLoop(const void* p) { return playBegin<0>(p); }
const void* __glPlayBeginLineStrip(const void* p) { return playBegin<1>(p); }
const void* __glPlayBeginLines(const void* p) { return playBegin<2>(p); }
const void* __glPlayBeginPoints(const void* p) { return playBegin<3>(p); }
const void* __glPlayBeginPolygon(const void* p) { return playBegin<4>(p); }
const void* __glPlayBeginTriangleStrip(const void* p) { return playBegin<5>(p); }
const void* __glPlayBeginTriangleFan(const void* p) { return playBegin<6>(p); }
const void* __glPlayBeginTriangles(const void* p) { return playBegin<7>(p); }
const void* __glPlayBeginQuadStrip(const void* p) { return playBegin<8>(p); }
const void* __glPlayBeginQuads(const void* p) { return playBegin<9>(p); }

// The inverse of beginOpcode. Opcodes outside 1000 to 1009 give all bits set, which is none of the
// ten modes.
GLenum __glBeginOpcodeToMode(int16_t opcode) {
  return opcode >= 1000 && opcode <= 1009 ? kBeginModes[opcode - 1000] : GLenum(~0u);
}

const void* __glPlayInvalidValue(const void* p) { return playError<GL_INVALID_VALUE>(p); }
const void* __glPlayInvalidEnum(const void* p) { return playError<GL_INVALID_ENUM>(p); }
const void* __glPlayInvalidOperation(const void* p) { return playError<GL_INVALID_OPERATION>(p); }
const void* __glPlayTableTooLarge(const void* p) { return playError<GL_TABLE_TOO_LARGE_EXT>(p); }

void __glRecordInvalidValue(RenderingContext* ctx) { recordEmpty(ctx, 1010, __glPlayInvalidValue); }
void __glRecordInvalidEnum(RenderingContext* ctx) { recordEmpty(ctx, 1011, __glPlayInvalidEnum); }
void __glRecordInvalidOperation(RenderingContext* ctx) { recordEmpty(ctx, 1012, __glPlayInvalidOperation); }
void __glRecordTableTooLarge(RenderingContext* ctx) { recordEmpty(ctx, 1015, __glPlayTableTooLarge); }

// An error with no record form, such as GL_OUT_OF_MEMORY, adds nothing to the list.
void __glRecordListError(RenderingContext* ctx, GLenum error) {
  switch (error) {
    case GL_INVALID_ENUM: return __glRecordInvalidEnum(ctx);
    case GL_INVALID_VALUE: return __glRecordInvalidValue(ctx);
    case GL_INVALID_OPERATION: return __glRecordInvalidOperation(ctx);
    case GL_TABLE_TOO_LARGE_EXT: return __glRecordTableTooLarge(ctx);
    default: return;
  }
}

extern "C" void __glCompileBegin(GLenum mode) {
  RenderingContext* ctx = __glGetCurrentContext();
  const int16_t opcode = beginOpcode(mode);
  // A bad mode becomes an op of its own, so the error is raised when the list runs.
  if (opcode < 0) return __glRecordInvalidEnum(ctx);
  ListOp* op = __glAllocListOp(ctx, 0);
  if (!op) return;
  op->listOpcode = opcode;
  ctx->listContentFlags |= 0x80;
  __glAppendListOp(ctx, op, ListExecTable[__glListExecIndex(opcode)]);
}

extern "C" void glNewList(GLuint list, GLenum mode) {
  RenderingContext* ctx = __glContextOutsideBeginEnd();
  if (!ctx) return;
  // All checks come before the first change of list state, so a refused call leaves the dispatch
  // tables and any open list as they were.
  if (mode != GL_COMPILE && mode != GL_COMPILE_AND_EXECUTE) return __glSetError(GL_INVALID_ENUM);
  if (ctx->listIndex != 0) return __glSetError(GL_INVALID_OPERATION);
  if (list == 0) return __glSetError(GL_INVALID_VALUE);
  if (!ctx->listArena) {
    // The arena is created for the first list and kept; glEndList only resets it for the next one.
    ctx->listArena = ctx->arenaCreate ? ctx->arenaCreate(ctx) : nullptr;
    if (!ctx->listArena) return __glSetError(GL_OUT_OF_MEMORY);
  }
  // The copy must be taken before the compile table is installed, or glEndList would restore the
  // compile table. While the list is open executeTable points at this copy, which lets a compile
  // form run a command at once, as the proxy texture images do.
  ctx->savedImmediateTable = ctx->dispatchTable;
  __wglInstallDispatchTable(&ctx->listCompileTable, &ctx->dispatchTable);
  ctx->executeTable = &ctx->savedImmediateTable;
  ctx->listIndex = list;
  ctx->listMode = mode;
  ctx->listContentFlags = 0;
  ctx->listCompileWord = 0;
  ctx->listOpHead = ctx->listOpTail = nullptr;
  ctx->onNewList(ctx);
}

extern "C" void glEndList() {
  RenderingContext* ctx = __glContextOutsideBeginEnd();
  if (!ctx) return;
  if (ctx->listIndex == 0) return __glSetError(GL_INVALID_OPERATION);
  // Optimising works on the op chain, so it has to come before packing copies that chain into the
  // block.
  ctx->optimizeList(ctx);
  ListBlock* block = ctx->packList(ctx);
  // The block holds its own copy of the payloads by now, so the arena can be reused. The chain
  // pointers are cleared next because they point into it.
  ctx->arenaReset(ctx->listArena);
  ctx->listOpHead = ctx->listOpTail = nullptr;
  // A list that could not be packed leaves the name with what it held.
  if (block && !__glInsertName(ctx, ctx->listNames, ctx->listIndex, block)) block->blockFreeProc(ctx, block);
  __wglInstallDispatchTable(&ctx->savedImmediateTable, &ctx->dispatchTable);
  ctx->executeTable = &ctx->dispatchTable;
  // Cleared last, since the name is still needed for the insertion above; zero is also how
  // glNewList and glEndList tell that no list is open.
  ctx->listIndex = 0;
}

extern "C" {
void __glCompileNewList(GLuint list, GLenum mode) __attribute__((alias("glNewList")));
void __glCompileEndList() __attribute__((alias("glEndList")));
}
