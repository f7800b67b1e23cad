#pragma once
#include "context_types.h"

struct NameSpace;
struct ListSharedRecord;
struct CompileArena;
struct ListOp;
struct ListBlock;

// An executor receives its payload and returns the address behind it.
using ListExecutorProc = const void* (*)(const void* payload);

struct DisplayListRegion {
  ListSharedRecord* listShared;
  NameSpace* listNames;
  void (*optimizeList)(RenderingContext* ctx);
  ListBlock* (*packList)(RenderingContext* ctx);
  ContextProc onAppendListOp;
  ContextProc onNewList;
  const ListExecutorProc* listExecTable;      // opcodes 0 and up
  const ListExecutorProc* listExecTableExt;   // opcodes 1000 and up
  const ListExecutorProc* listExecTableExt2;
  uint32_t listIndex;                          // the list being compiled, 0 when none
  CompileArena* listArena;
  CompileArena* (*arenaCreate)(RenderingContext* ctx);
  void (*arenaDestroy)(CompileArena* arena);
  void* (*arenaAlloc)(CompileArena* arena, uint32_t bytes);
  void (*arenaReset)(CompileArena* arena);
  GLint listNesting;
  GLenum listMode;
  // The compile state of the open list.
  uint32_t listContentFlags;   // 0x1 vertex ... 0x100 material; 0x200, 0x400 from the optimizer
  uint32_t listCompileWord;    // cleared by glNewList, read by nothing
  ListOp* listOpHead;
  ListOp* listOpTail;
  // The context's memory procedures, as the list state was made with them.
  void* (*listAllocMemory)(RenderingContext* ctx, size_t bytes);
  void* (*listReallocMemory)(RenderingContext* ctx, void* block, size_t newBytes);
  void (*listFreeMemory)(RenderingContext* ctx, void* block);
};
