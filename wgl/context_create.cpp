// Creation of a RenderingContext and its early initialisation.
#include "context_hooks.h"
#include "context_lifecycle.h"
#include "dispatch.h"

// Parts of the driver that a context uses when they are present; an empty
// slot stays empty.
uint8_t __glCopyContextState(RenderingContext* dst, RenderingContext* src, GLbitfield mask) __attribute__((weak));
// An undefined weak function has a null address, so the slots filled from these names below hold
// null when the part is not linked in.
void __glOptimizeList(RenderingContext* ctx) __attribute__((weak));
ListBlock* __glPackCompiledList(RenderingContext* ctx) __attribute__((weak));
CompileArena* __glNewArena(RenderingContext* ctx) __attribute__((weak));
void __glFreeArena(CompileArena* arena) __attribute__((weak));
void* __glArenaAlloc(CompileArena* arena, uint32_t bytes) __attribute__((weak));
void __glResetArena(CompileArena* arena) __attribute__((weak));
extern const ListExecutorProc ListExecTable[] __attribute__((weak));

namespace {
// Adding a value from -2048 to just under 2048 gives a sum from 4096 to just under 8192, one
// power-of-two range, where floats have an even spacing of 1/2048.
constexpr int32_t kWindowBias = 6144;

// Must run before __wglPrepareContext, which sizes the light, attribute and name-stack blocks from
// these limits and copies the window bias into the offsets.
void setCreationLimits(RenderingContext* ctx) {
  ctx->maxLights = 8;
  ctx->maxClipPlanes = 6;
  ctx->textureTargetCount = 1;
  ctx->textureEnvCount = 1;
  ctx->maxViewportWidth = ctx->maxViewportHeight = 2048;
  ctx->windowBiasX = ctx->windowBiasY = kWindowBias;
  for (float& m : ctx->colorMax) m = 255.0f;
  ctx->depthMax = 1.0f;
  ctx->maxTextureSize = 12;
  ctx->maxTextureLevels = 12;
  ctx->subpixelBits = 3;
  ctx->pointSizeLimits = ctx->lineWidthLimits = SizeLimits{0.5f, 10.0f, 0.125f};
  ctx->maxEvalOrder = 30;
  ctx->maxPixelMapTable = 65536;
  ctx->maxAttribStackDepth = ctx->maxClientAttribStackDepth = 16;
  ctx->maxNameStackDepth = 128;
  ctx->maxModelviewStackDepth = 32;
  ctx->maxProjectionStackDepth = 2;
  ctx->maxTextureStackDepth = 10;
}

void installListProcs(RenderingContext* ctx) {
  ctx->optimizeList = __glOptimizeList;
  ctx->packList = __glPackCompiledList;
  ctx->onAppendListOp = ctx->onNewList = __glEmptyProc;
  // Opcodes from 1000 index the table's start, the regular opcodes entry 27 on.
  // Through a local: clang would form ListExecTable + 27 before the test of
  // the weak table, an offset from null when the lists are not linked in.
  const ListExecutorProc* table = ListExecTable;
  ctx->listExecTableExt = table;
  // listExecTable[0] is entry 27 of the whole table, so entries 0 to 26 serve opcodes 1000 to
  // 1026; adding an extended opcode means moving the 27 with it.
  ctx->listExecTable = table ? table + 27 : nullptr;
  ctx->listExecTableExt2 = nullptr;
}

// Sets the procedures through which the Drv entries and the process-detach clean-up reach the
// board code; they call these slots on the context, not the board functions by name.
void installExports(RenderingContext* ctx) {
  ctx->destroyContextProc = __wglBoardDestroyContext;
  ctx->releaseCurrentProc = __wglBoardLoseCurrent;
  ctx->makeCurrentProc = __wglBoardMakeCurrent;
  ctx->shareListsProc = __wglBoardShareContext;
  ctx->onSwapped = __wglOnSwapped;
  ctx->onResized = __wglOnDrawableChanged;
  ctx->onWindowDestroyed = __wglOnWindowDestroyed;
}

// A failed allocation is not reported here: the null stays in the context field, and
// __wglPrepareContext tests the fields together at its end.
template <class T>
T* allocZeroed(RenderingContext* ctx, int32_t count) {
  return static_cast<T*>(ctx->imports.allocZeroed(ctx, static_cast<size_t>(count), sizeof(T)));
}
}  // namespace

// Returns a context ready for its first make-current, or null with everything taken so far given
// back. Buffer objects and GL defaults are left to that first make-current, since they need a
// drawable.
RenderingContext* __wglBoardCreateContext(const ContextImports* imports, const VisualConfig* visual) {
  // No context exists yet to pass as owner. The zero fill matters: the clean-up after a
  // half-finished set-up tells from null pointers what was never allocated.
  auto* ctx = static_cast<RenderingContext*>(imports->allocZeroed(nullptr, 1, sizeof(RenderingContext)));
  if (!ctx) return nullptr;
  // The imports are copied before the first step that can fail, because both failure paths free
  // the context through its own copy.
  ctx->imports = *imports;
  ctx->visualConfig = *visual;
  if (!__wglHasHardwareAccess()) {
    ctx->imports.freeMemory(ctx, ctx);
    return nullptr;
  }
  __wglInitBoardContextState(ctx);
  setCreationLimits(ctx);
  installListProcs(ctx);
  installExports(ctx);
  // A context without its working blocks cannot run: creation fails.
  if (!__wglPrepareContext(ctx)) {
    // This frees the blocks inside the context but not the context itself, which still supplies
    // the free procedure for the line after it.
    __wglDestroyContextRecord(ctx);
    ctx->imports.freeMemory(ctx, ctx);
    return nullptr;
  }
  __wglInitFlipState(ctx);
  return ctx;
}

// Allocates the working blocks and sets the early hooks. On FALSE it leaves the blocks it did get
// in place, and the caller must pass the context to __wglDestroyContextRecord.
BOOL __wglPrepareContext(RenderingContext* ctx) {
  ctx->windowBiasXf = static_cast<float>(ctx->windowBiasX);
  ctx->windowBiasYf = static_cast<float>(ctx->windowBiasY);
  // With no drawable position known yet, the window offset starts as the bare bias, kept both as
  // an integer and as a float.
  ctx->windowOffsetX = ctx->windowBiasX;
  ctx->windowOffsetY = ctx->windowBiasY;
  ctx->windowOffsetXf = ctx->windowBiasXf;
  ctx->windowOffsetYf = ctx->windowBiasYf;
  ctx->constOne = 1.0f;
  ctx->constHalf = 0.5f;
  ctx->copyStateProc = __glCopyContextState;
  ctx->getDispatchTable = __wglGetContextDispatch;
  ctx->reservedHook1 = ctx->reservedHook2 = __glEmptyProc;
  ctx->chooseColorProcs = ctx->colorApplyProc = __glEmptyProc;
  ctx->lights = allocZeroed<LightState>(ctx, ctx->maxLights);
  ctx->lightDerived = allocZeroed<LightDerivedState>(ctx, ctx->maxLights);
  ctx->attribStack = allocZeroed<AttribRecord*>(ctx, ctx->maxAttribStackDepth);
  ctx->clientAttribStack = allocZeroed<ClientAttribRecord*>(ctx, ctx->maxClientAttribStackDepth);
  ctx->nameStack = allocZeroed<uint32_t>(ctx, ctx->maxNameStackDepth);
  // The 2048 entries equal the viewport width limit from setCreationLimits. The number is repeated
  // here by hand, so a larger limit needs larger span blocks too.
  ctx->spanColors = allocZeroed<float[4]>(ctx, 2048);
  ctx->spanDestColors = allocZeroed<float[4]>(ctx, 2048);
  // 64 words of 32 bits make 2048 bits, enough for one bit per entry of the span colour blocks.
  ctx->spanMask = allocZeroed<uint32_t>(ctx, 64);
  ctx->specularTableCache = nullptr;
  __glSetUpTextureState(ctx);
  __glAllocClipPlanes(ctx);
  // The matrix stacks report success by return value, whereas the clip planes and name spaces are
  // judged below by the pointers they leave in the context.
  const int matrixStacks = __glAllocMatrixStacks(ctx);
  ctx->arenaCreate = __glNewArena;
  ctx->arenaDestroy = __glFreeArena;
  ctx->arenaAlloc = __glArenaAlloc;
  ctx->arenaReset = __glResetArena;
  __glInitListNameSpace(ctx);
  // One test covers all the blocks: a failure early on does not stop the later allocations, and a
  // single null makes the whole preparation fail.
  return ctx->lights && ctx->lightDerived && ctx->attribStack && ctx->clientAttribStack && ctx->nameStack &&
         ctx->spanColors && ctx->spanDestColors && ctx->spanMask && ctx->clipPlanes && ctx->textureNames &&
         ctx->listShared && ctx->listNames && matrixStacks;
}

int __wglBoardShareContext(RenderingContext* taker, RenderingContext* giver) {
  __glShareListNameSpace(taker, giver);
  __glShareTextureNamespace(taker, giver);
  __glShareTextureManager(taker, giver);
  return TRUE;
}
