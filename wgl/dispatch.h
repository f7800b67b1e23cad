// Prototype procedure tables, installation of tables into contexts, and the
// loader notice.
#pragma once
#include "dispatch_stubs.h"
#include "rendering_context.h"

extern const ContextDispatchTable& StubDispatchTable;
extern const ContextDispatchTable& ImmediatePrototypeTable;
extern const ContextDispatchTable& ListCompilePrototypeTable;

void __wglInstallStubDispatch();
void __wglInstallDispatchTable(const ContextDispatchTable* source, ContextDispatchTable* destination);
void __wglNotifyDispatchChange(RenderingContext* ctx, const ContextDispatchTable* table);
ContextDispatchTable* __wglGetCurrentDispatch();
ContextDispatchTable* __wglGetContextDispatch(RenderingContext* ctx);

// Empty procedures for slots that must do nothing.
void __glEmptyProc(RenderingContext* ctx);
void __glPointNoOp(void*, void*, void*, void*);
