#pragma once
#include "context_types.h"

struct NameSpace;
struct ListSharedRecord;
struct CompileArena;

// An executor receives its payload and returns the address behind it.
using ListExecutorProc = const void* (*)(const void* payload);

struct DisplayListRegion {
  ListSharedRecord* listShared;
  NameSpace* listNames;
  void (*optimizeList)(RenderingContext* ctx);
  void (*packList)(RenderingContext* ctx);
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
};
