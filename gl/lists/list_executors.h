// The executors of the ops this part records: each takes its payload's
// address and returns the address of the next record.
#pragma once
#include "rendering_context.h"

// Declares executors for begin modes, recorded errors, list calls and evaluator maps, with the
// functions that record errors or run lists. The playing loop reaches executors through
// ListExecTable and passes each the address just after its index word.
const void* __glPlayBeginLineLoop(const void* payload);
const void* __glPlayBeginLineStrip(const void* payload);
const void* __glPlayBeginLines(const void* payload);
const void* __glPlayBeginPoints(const void* payload);
const void* __glPlayBeginPolygon(const void* payload);
const void* __glPlayBeginTriangleStrip(const void* payload);
const void* __glPlayBeginTriangleFan(const void* payload);
const void* __glPlayBeginTriangles(const void* payload);
const void* __glPlayBeginQuadStrip(const void* payload);
const void* __glPlayBeginQuads(const void* payload);
GLenum __glBeginOpcodeToMode(int16_t opcode);

const void* __glPlayInvalidValue(const void* payload);
const void* __glPlayInvalidEnum(const void* payload);
const void* __glPlayInvalidOperation(const void* payload);
const void* __glPlayTableTooLarge(const void* payload);
// These append an op instead of raising the error, so it appears whenever the list runs.
void __glRecordInvalidValue(RenderingContext* ctx);
void __glRecordInvalidEnum(RenderingContext* ctx);
void __glRecordInvalidOperation(RenderingContext* ctx);
void __glRecordTableTooLarge(RenderingContext* ctx);
void __glRecordListError(RenderingContext* ctx, GLenum error);

const void* __glPlayCallList(const void* payload);
const void* __glPlayCallLists(const void* payload);
const void* __glPlayListBase(const void* payload);
// Both functions count nesting in the context; an outermost caller must set listNesting to zero
// afterwards, as glCallList does.
void __glExecuteList(RenderingContext* ctx, GLuint name);
void __glExecuteCallLists(RenderingContext* ctx, GLsizei n, GLenum type, const void* names);

const void* __glPlayMap1f(const void* payload);
const void* __glPlayMap2f(const void* payload);
