// Procedure types shared by the regions of the RenderingContext.
#pragma once
#include <GL/gl.h>
#include <cstddef>
#include <cstdint>

struct RenderingContext;
struct WglContextRecord;
struct DrawableBuffers;
struct VertexRecord;

using ContextProc = void (*)(RenderingContext* ctx);
using ContextBoolProc = int (*)(RenderingContext* ctx);
using ContextByteProc = uint8_t (*)(RenderingContext* ctx);
using ErrorHookProc = void (*)(RenderingContext* ctx, GLenum code);

// Primitive procedures: one vertex, the two ends of a line, three vertices.
using VertexProc = void (*)(RenderingContext* ctx, VertexRecord* v);
using LineProc = void (*)(RenderingContext* ctx, VertexRecord* v0, VertexRecord* v1);
using TriangleProc = void (*)(RenderingContext* ctx, VertexRecord* v0, VertexRecord* v1, VertexRecord* v2);
using TriangleFillProc = void (*)(RenderingContext* ctx, VertexRecord* v0, VertexRecord* v1, VertexRecord* v2);
