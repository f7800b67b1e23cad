// Packing a compiled op chain into one block, and playing it.
#include "list_block.h"
#include <cstring>
#include "gl_error.h"
#include "empty_procs.h"

namespace {
// Packing flattens the op chain into one contiguous block in two passes that must agree byte for
// byte: the first sizes it, the second writes it. Playing calls the executor each index word
// selects and continues at the address it returns. Blocks are reference counted, and the last
// release frees the packed data and whatever the payloads own; a static empty block stays outside
// the counting.
void noBlockProc(RenderingContext*, ListBlock*) {}
}  // namespace

ListBlock EmptyListBlock = {1, noBlockProc, noBlockProc, nullptr, 0};

void __glRetainListBlock(ListBlock* block) {
  if (block != &EmptyListBlock) __atomic_add_fetch(&block->blockRefCount, 1, __ATOMIC_RELAXED);
}

void __glReleaseListBlock(RenderingContext* ctx, void* item) {
  auto* block = static_cast<ListBlock*>(item);
  if (block == &EmptyListBlock) return;
  // Acquire-release ordering lets the thread that drops the last reference see the other holders'
  // writes before it frees the block.
  if (__atomic_sub_fetch(&block->blockRefCount, 1, __ATOMIC_ACQ_REL) == 0) block->blockFreeProc(ctx, block);
}

void __glExecuteListBlock(const uint32_t* p) {
  uint32_t index;
  while ((index = *p) != kEndMarkerIndex) p = static_cast<const uint32_t*>(ListExecTable[index](p + 1));
}

void __glExecuteListProc(RenderingContext*, ListBlock* block) { __glExecuteListBlock(block->packedData); }

ListBlock* __glNewListBlock(RenderingContext* ctx, uint64_t dataBytes, uint32_t ownedEntries) {
  const size_t recordBytes = sizeof(ListBlock) + sizeof(OwnedPayload) * ownedEntries;
  auto* block = static_cast<ListBlock*>(ctx->listAllocMemory(ctx, recordBytes));
  if (!block) return nullptr;
  block->blockRefCount = 1;
  block->blockFreeProc = __glFreeListBlock;
  block->executeProc = dataBytes ? __glExecuteListProc : noBlockProc;
  block->packedData = nullptr;
  block->ownedCount = 0;
  if (dataBytes) {
    block->packedData = static_cast<uint32_t*>(ctx->listAllocMemory(ctx, size_t(dataBytes)));
    if (!block->packedData) {
      ctx->listFreeMemory(ctx, block);
      return nullptr;
    }
    // One more than the entries, so zero means no packed data: 1 is data without owned payloads, 3
    // is data with two.
    block->ownedCount = int32_t(ownedEntries) + 1;
  }
  return block;
}

void __glFreeListBlock(RenderingContext* ctx, ListBlock* block) {
  for (int32_t i = 0; i + 1 < block->ownedCount; ++i)
    block->ownedPayloads[i].freeProc(ctx, block->ownedPayloads[i].payload);
  if (block->ownedCount > 0) ctx->listFreeMemory(ctx, block->packedData);
  ctx->listFreeMemory(ctx, block);
}

ListBlock* __glPackCompiledList(RenderingContext* ctx) {
  // Size pass: an op whose payload holds doubles starts it on 8 bytes, so
  // its executor word must fall at 4 mod 8.
  uint64_t offset = 0;
  uint32_t owned = 0;
  for (const ListOp* op = ctx->listOpHead; op; op = op->opNext) {
    // At offset 0 a pad word comes first, which puts the executor word at 4 and the doubles at 8.
    if (op->payloadHasDoubles && offset % 8 != 4) offset += 4;
    offset += 4 + uint64_t(op->payloadBytes);
    if (op->opFreeProc) ++owned;
  }
  if (!ctx->listOpHead) return __glNewListBlock(ctx, 0, 0);
  // The extra 4 bytes hold the end marker.
  ListBlock* block = offset + 4 <= 0xFFFFFFFFull ? __glNewListBlock(ctx, offset + 4, owned) : nullptr;
  if (!block) {
    // No block took over the payloads, so their free procedures run now, while the arena still
    // holds the ops.
    __glDiscardListOps(ctx);
    ctx->arenaReset(ctx->listArena);
    __glSetError(GL_OUT_OF_MEMORY);
    return nullptr;
  }
  auto* out = reinterpret_cast<uint8_t*>(block->packedData);
  uint64_t at = 0;
  uint32_t entry = 0;
  auto word = [&](uint32_t w) {
    std::memcpy(out + at, &w, 4);
    at += 4;
  };
  for (const ListOp* op = ctx->listOpHead; op; op = op->opNext) {
    if (op->payloadHasDoubles && at % 8 != 4) word(kPadRecordIndex);
    word(__glListExecIndex(op->listOpcode));
    // The entry points at the copy in the block, because the arena's copy does not outlive the
    // reset.
    if (op->opFreeProc) block->ownedPayloads[entry++] = {op->opFreeProc, out + at};
    std::memcpy(out + at, op->payload, op->payloadBytes);
    at += op->payloadBytes;
  }
  word(kEndMarkerIndex);
  return block;
}
