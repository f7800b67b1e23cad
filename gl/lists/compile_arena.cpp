// The compile arena: ops are carved from large blocks by bumping a pointer
// and all go at once when the list is finished.
#include "compile_arena.h"
#include "dispatch.h"
#include "gl_error.h"

CompileArena* __glNewArena(RenderingContext* ctx) {
  auto* arena = static_cast<CompileArena*>(ctx->imports.allocMemory(ctx, sizeof(CompileArena)));
  if (!arena) return nullptr;
  ArenaBlock* first = __glNewArenaBlock(ctx, kArenaBlockBytes);
  if (!first) {
    ctx->imports.freeMemory(ctx, arena);
    return nullptr;
  }
  *arena = {ctx, first, first};
  return arena;
}

ArenaBlock* __glNewArenaBlock(RenderingContext* ctx, uint32_t capacity) {
  auto* block = static_cast<ArenaBlock*>(ctx->imports.allocMemory(ctx, sizeof(ArenaBlock)));
  if (!block) return nullptr;
  auto* data = static_cast<uint8_t*>(ctx->imports.allocMemory(ctx, capacity));
  if (!data) {
    ctx->imports.freeMemory(ctx, block);
    return nullptr;
  }
  *block = {capacity, 0, data, nullptr};
  return block;
}

void* __glArenaAlloc(CompileArena* arena, uint32_t bytes) {
  // Strictly upward to a multiple of 8: 0 takes 8, 16 takes 24.
  const uint64_t rounded = uint64_t(bytes) + 8 - bytes % 8;
  if (rounded > 0xFFFFFFFFull) return nullptr;
  const uint32_t n = uint32_t(rounded);
  ArenaBlock* current = arena->currentBlock;
  if (n <= current->blockCapacity - current->blockUsed) {
    void* at = current->arenaData + current->blockUsed;
    current->blockUsed += n;
    return at;
  }
  ArenaBlock* fresh = __glNewArenaBlock(arena->arenaOwner, n > kArenaBlockBytes ? n : kArenaBlockBytes);
  if (!fresh) return nullptr;
  current->nextBlock = fresh;
  arena->currentBlock = fresh;
  fresh->blockUsed = n;
  return fresh->arenaData;
}

namespace {
void freeBlocks(RenderingContext* owner, ArenaBlock* block) {
  while (block) {
    ArenaBlock* next = block->nextBlock;
    owner->imports.freeMemory(owner, block->arenaData);
    owner->imports.freeMemory(owner, block);
    block = next;
  }
}
}  // namespace

void __glResetArena(CompileArena* arena) {
  freeBlocks(arena->arenaOwner, arena->firstBlock->nextBlock);
  arena->firstBlock->nextBlock = nullptr;
  arena->firstBlock->blockUsed = 0;
  arena->currentBlock = arena->firstBlock;
}

void __glFreeArena(CompileArena* arena) {
  RenderingContext* owner = arena->arenaOwner;
  freeBlocks(owner, arena->firstBlock);
  owner->imports.freeMemory(owner, arena);
}

ListOp* __glAllocListOp(RenderingContext* ctx, uint64_t payloadBytes) {
  const uint64_t bytes = sizeof(ListOp) + payloadBytes;
  void* at = bytes <= 0xFFFFFFF0ull && ctx->listArena ? ctx->arenaAlloc(ctx->listArena, uint32_t(bytes)) : nullptr;
  if (!at) {
    __glSetError(GL_OUT_OF_MEMORY);
    return nullptr;
  }
  auto* op = static_cast<ListOp*>(at);
  op->opNext = nullptr;
  op->opFreeProc = nullptr;
  op->payloadBytes = uint32_t(payloadBytes);
  op->listOpcode = 0;
  op->payloadHasDoubles = 0;
  return op;
}

void __glAppendListOp(RenderingContext* ctx, ListOp* op, ListExecutorProc executor) {
  ctx->onAppendListOp(ctx);
  if (ctx->listMode == GL_COMPILE_AND_EXECUTE) {
    // Run it at once with the immediate table in place, keeping what the
    // command changed in that table. A list run here counts no nesting
    // beyond its own run.
    const GLint nesting = ctx->listNesting;
    __wglInstallDispatchTable(&ctx->savedImmediateTable, &ctx->dispatchTable);
    ctx->executeTable = &ctx->dispatchTable;
    executor(op->payload);
    ctx->savedImmediateTable = ctx->dispatchTable;
    __wglInstallDispatchTable(&ctx->listCompileTable, &ctx->dispatchTable);
    ctx->executeTable = &ctx->savedImmediateTable;
    ctx->listNesting = nesting;
  }
  if (ctx->listOpTail) ctx->listOpTail->opNext = op;
  else ctx->listOpHead = op;
  ctx->listOpTail = op;
}

void __glDiscardListOps(RenderingContext* ctx) {
  for (ListOp* op = ctx->listOpHead; op; op = op->opNext)
    if (op->opFreeProc) op->opFreeProc(ctx, op->payload);
  ctx->listOpHead = ctx->listOpTail = nullptr;
}
