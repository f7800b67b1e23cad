// glBegin/glEnd, primitive assembly and the procedures between assembly and
// the rasterizer.
#pragma once
#include "gl/raster/frame_buffers.h"
#include "rendering_context.h"

extern "C" void glBegin(GLenum mode);
// The checks of glBegin and its validation re-entry; true when the primitive
// starts here (beginState is then 1).
bool __glEnterBegin(RenderingContext* ctx, GLenum mode);
extern "C" void glEnd();
extern "C" void glVertex2fv(const GLfloat* v);
extern "C" void glVertex3f(GLfloat x, GLfloat y, GLfloat z);
extern "C" void glVertex3fv(const GLfloat* v);
extern "C" void glVertex4fv(const GLfloat* v);

// Buffer access around each drawn primitive; nested drawing locks once. The
// rasterizer procedures open the bracket again and learn there whether the
// buffers could be had; feedback and selection go on either way.
inline void __glBeginPrimitiveAccess(RenderingContext* ctx) { __glOpenBufferAccess(ctx); }
inline void __glEndPrimitiveAccess(RenderingContext* ctx) { __glCloseBufferAccess(ctx); }

inline uint32_t __glOutsideCodes(const VertexRecord* v) { return v->vertexFlags & kVertexOutsideMask; }

// Edge flags of the state machines: the current one ("user"), or always on.
inline void __glUserEdge(RenderingContext* ctx, VertexRecord* v) { v->vertexFlags |= ctx->currentEdgeFlag; }
inline void __glEdgeOn(VertexRecord* v) { v->vertexFlags |= kVertexEdgeFlag; }

// The vertex keeps its record; the next one goes to the following record and
// to the next procedure of the state machine.
inline void __glKeepVertex(RenderingContext* ctx, VertexRecord* v, VertexProc next) {
  ctx->vertexWritePointer = v + 1;
  ctx->primitiveVertexProc = next;
}

// Begin procedures, by mode.
void __glBeginPoints(RenderingContext* ctx);
void __glBeginLines(RenderingContext* ctx);
void __glBeginLineLoop(RenderingContext* ctx);
void __glBeginLineStrip(RenderingContext* ctx);
void __glBeginTriangles(RenderingContext* ctx);
void __glBeginTriangleStrip(RenderingContext* ctx);
void __glBeginTriangleFan(RenderingContext* ctx);
void __glBeginQuads(RenderingContext* ctx);
void __glBeginQuadStrip(RenderingContext* ctx);
void __glBeginPolygon(RenderingContext* ctx);
void __glEndPoints(RenderingContext* ctx);
// The ten begin procedures in mode order, for the procedure installation.
extern const ContextProc CoreBeginProcs[10];

// Triangle-family state machines and emitters.
void __glTriangleVertex1(RenderingContext* ctx, VertexRecord* v);
void __glTriangleVertex2(RenderingContext* ctx, VertexRecord* v);
void __glTriangleVertex3(RenderingContext* ctx, VertexRecord* v);
void __glTriangleStripVertex1(RenderingContext* ctx, VertexRecord* v);
void __glTriangleStripVertex2(RenderingContext* ctx, VertexRecord* v);
void __glEmitTriangleStripOdd(RenderingContext* ctx, VertexRecord* v);
void __glEmitTriangleStripEven(RenderingContext* ctx, VertexRecord* v);
void __glFanVertex1(RenderingContext* ctx, VertexRecord* v);
void __glFanVertex2(RenderingContext* ctx, VertexRecord* v);
void __glEmitTriangleFan(RenderingContext* ctx, VertexRecord* v);
void __glQuadVertex1(RenderingContext* ctx, VertexRecord* v);
void __glQuadVertex2(RenderingContext* ctx, VertexRecord* v);
void __glQuadVertex3(RenderingContext* ctx, VertexRecord* v);
void __glEmitQuad(RenderingContext* ctx, VertexRecord* v);
void __glQuadStripVertex1(RenderingContext* ctx, VertexRecord* v);
void __glQuadStripVertex2(RenderingContext* ctx, VertexRecord* v);
void __glQuadStripVertex3(RenderingContext* ctx, VertexRecord* v);
void __glEmitQuadStrip(RenderingContext* ctx, VertexRecord* v);
void __glPolygonVertex(RenderingContext* ctx, VertexRecord* v);
void __glEndPolygon(RenderingContext* ctx);
// Reject, clip or draw one triangle of the immediate path.
void __glEmitTriangle(RenderingContext* ctx, VertexRecord* a, VertexRecord* b, VertexRecord* c);

// Completion of the vertices a primitive has buffered, before a state change.
void __glCompleteBufferedVertices(RenderingContext* ctx);
void __glCompleteFirstAndPrevVertex(RenderingContext* ctx);
void __glCompletePrevVertex(RenderingContext* ctx);
void __glCompletePrev2Vertices(RenderingContext* ctx);
void __glCompletePrev3Vertices(RenderingContext* ctx);
void __glCompletePrev23Vertices(RenderingContext* ctx);

// Triangle procedures.
float __glSignedArea(const VertexRecord* a, const VertexRecord* b, const VertexRecord* c);
void __glRenderTriangleFlat(RenderingContext* ctx, VertexRecord* a, VertexRecord* b, VertexRecord* c);
void __glRenderTriangleSmooth(RenderingContext* ctx, VertexRecord* a, VertexRecord* b, VertexRecord* c);
// The smoothTriangleNeeds words, from the need words and the lighting procedure.
void __glChooseSmoothTriangleNeeds(RenderingContext* ctx);
void __glRenderTrianglePolygonMode(RenderingContext* ctx, VertexRecord* a, VertexRecord* b, VertexRecord* c);
void __glRenderTriangleEdges(RenderingContext* ctx, VertexRecord* a, VertexRecord* b, VertexRecord* c);
void __glRenderTriangleVertices(RenderingContext* ctx, VertexRecord* a, VertexRecord* b, VertexRecord* c);

// Points and lines.
void __glPointVertex(RenderingContext* ctx, VertexRecord* v);
void __glPointVertexComplete(RenderingContext* ctx, VertexRecord* v);
void __glLinesFirstVertex(RenderingContext* ctx, VertexRecord* v);
void __glLinesSecondVertex(RenderingContext* ctx, VertexRecord* v);
void __glLineStripFirstVertex(RenderingContext* ctx, VertexRecord* v);
void __glLineStripNextVertex(RenderingContext* ctx, VertexRecord* v);
void __glLineStripNextVertexClip(RenderingContext* ctx, VertexRecord* v);
void __glLineLoopFirstVertex(RenderingContext* ctx, VertexRecord* v);
void __glLineLoopSecondVertex(RenderingContext* ctx, VertexRecord* v);
void __glEndLineLoop(RenderingContext* ctx);
void __glRenderLineSmoothShaded(RenderingContext* ctx, VertexRecord* a, VertexRecord* b);
void __glRenderLineFlatShaded(RenderingContext* ctx, VertexRecord* a, VertexRecord* b);
void __glClipAndRenderLine(RenderingContext* ctx, VertexRecord* a, VertexRecord* b);

// Polygon clipping entries.
void __glClipAndRenderTriangle(RenderingContext* ctx, VertexRecord* a, VertexRecord* b, VertexRecord* c,
                               uint32_t codes);
void __glClipAndRenderPolygon(RenderingContext* ctx, VertexRecord* first, int32_t count);
void __glClipPolygonVertices(RenderingContext* ctx, VertexRecord** vertices, int32_t count, uint32_t codes);
// One plane, Sutherland–Hodgman: the user plane of that index in eye
// coordinates, or the view-volume plane of that clip-code bit in clip
// coordinates. New vertices come from scratchVertexNext on; returns the
// count written to `out` (at most count + 1), or 0 when the polygon crosses
// the plane a third time and is discarded.
int32_t __glClipPolygonToPlane(RenderingContext* ctx, VertexRecord* const* in, int32_t count, VertexRecord** out,
                               int32_t plane);
int32_t __glClipPolygonToFrustumPlane(RenderingContext* ctx, VertexRecord* const* in, int32_t count,
                                      VertexRecord** out, int32_t plane);
// Draws the convex polygon p0 ... p(count - 1) as the fan (p0, p(i+1), p(i+2))
// through `draw`; the edge flags of the interior edges are cleared for each
// call and restored after it.
void __glRenderPolygonAsFan(RenderingContext* ctx, TriangleProc draw, VertexRecord** vertices, int32_t count);
