// For unit tests of compile routines: a zeroed context current on this
// thread, compiling a list in GL_COMPILE mode into its own arena.
#pragma once
#include <cstdlib>
#include "context_stand_in.h"
#include "gl/lists/compile_arena.h"

struct ListCompileContext {
  ContextStandIn standIn;
  RenderingContext* ctx = standIn.ctx;
  ListCompileContext() {
    ctx->imports.allocMemory = ctx->listAllocMemory = allocate;
    ctx->imports.freeMemory = ctx->listFreeMemory = release;
    ctx->arenaAlloc = __glArenaAlloc;
    ctx->arenaReset = __glResetArena;
    ctx->onAppendListOp = noHook;
    ctx->listArena = __glNewArena(ctx);
    ctx->listMode = GL_COMPILE;
  }
  ~ListCompileContext() { __glFreeArena(ctx->listArena); }
  ListCompileContext(const ListCompileContext&) = delete;
  ListCompileContext& operator=(const ListCompileContext&) = delete;

 private:
  static void* allocate(RenderingContext*, size_t bytes) { return std::calloc(1, bytes); }
  static void release(RenderingContext*, void* block) { std::free(block); }
  static void noHook(RenderingContext*) {}
};
