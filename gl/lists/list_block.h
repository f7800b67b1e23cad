// Packed display lists: one block of records, each a 32-bit executor index
// followed by its payload, played until the end marker.
#pragma once
#include "compile_arena.h"

struct OwnedPayload {
  ListOpFreeProc freeProc;
  void* payload;
};

struct ListBlock {
  int32_t blockRefCount;   // first word: the name space counts through it
  void (*blockFreeProc)(RenderingContext* ctx, ListBlock* block);
  void (*executeProc)(RenderingContext* ctx, ListBlock* block);
  uint32_t* packedData;
  int32_t ownedCount;
  OwnedPayload ownedPayloads[];
};

// The block every name without a list gives: runs nothing, never counted.
extern ListBlock EmptyListBlock;

// Executors by index: 0-26 opcodes 1000-1026, 27-252 opcodes 0-225; index 19
// is the pad record, and the end marker is no index at all.
constexpr uint32_t kListExecEntries = 253;
constexpr uint32_t kPadRecordIndex = 19;
constexpr uint32_t kEndMarkerIndex = 0xFFFFFFFFu;
extern const ListExecutorProc ListExecTable[kListExecEntries];
const void* __glSkipPadRecord(const void* next);

inline uint32_t __glListExecIndex(int16_t opcode) {
  return opcode >= 1000 ? uint32_t(opcode - 1000) : uint32_t(opcode) + 27;
}

ListBlock* __glNewListBlock(RenderingContext* ctx, uint64_t dataBytes, uint32_t ownedEntries);
ListBlock* __glPackCompiledList(RenderingContext* ctx);
void __glOptimizeList(RenderingContext* ctx);
void __glExecuteListProc(RenderingContext* ctx, ListBlock* block);
void __glExecuteListBlock(const uint32_t* packed);
void __glFreeListBlock(RenderingContext* ctx, ListBlock* block);
void __glReleaseListBlock(RenderingContext* ctx, void* block);
// Takes one reference for a run; the empty block is never counted.
void __glRetainListBlock(ListBlock* block);
