// The compile arena and the ops a list records while it is open.
#pragma once
#include "rendering_context.h"

struct ArenaBlock {
  uint32_t blockCapacity;
  uint32_t blockUsed;
  uint8_t* arenaData;
  ArenaBlock* nextBlock;
};

struct CompileArena {
  RenderingContext* arenaOwner;
  ArenaBlock* firstBlock;
  ArenaBlock* currentBlock;
};

constexpr uint32_t kArenaBlockBytes = 262144;

using ListOpFreeProc = void (*)(RenderingContext* ctx, void* payload);

struct ListOp {
  ListOp* opNext;
  ListOpFreeProc opFreeProc;
  uint32_t payloadBytes;   // a multiple of 4
  int16_t listOpcode;
  uint8_t payloadHasDoubles;
  // The payload follows, 8-byte aligned.
  alignas(8) uint8_t payload[];
};

CompileArena* __glNewArena(RenderingContext* ctx);
ArenaBlock* __glNewArenaBlock(RenderingContext* ctx, uint32_t capacity);
void* __glArenaAlloc(CompileArena* arena, uint32_t bytes);
void __glResetArena(CompileArena* arena);
void __glFreeArena(CompileArena* arena);

// An op of payloadBytes from the arena; null after GL_OUT_OF_MEMORY (also for
// a payload that does not fit 32 bits).
ListOp* __glAllocListOp(RenderingContext* ctx, uint64_t payloadBytes);
void __glAppendListOp(RenderingContext* ctx, ListOp* op, ListExecutorProc executor);
// Runs the free procedures of an op chain that will never be packed.
void __glDiscardListOps(RenderingContext* ctx);
