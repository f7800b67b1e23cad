#pragma once
#include "context_types.h"
#include "transform_matrix.h"
#include "vertex_record.h"

struct MatrixStackEntry;

// The triangle-family emitters the state machines reach; the board may
// substitute its own.
struct TriangleVertexProcs {
  VertexProc fan;            // __glEmitTriangleFan
  VertexProc stripEven;      // 2nd, 4th ... strip triangle
  VertexProc stripOdd;       // 1st, 3rd ... strip triangle
  VertexProc triangles;      // third vertex of a GL_TRIANGLES triangle
  VertexProc quadStrip;
  VertexProc quads;
  VertexProc polygonVertex;
  ContextProc polygonEnd;
};

struct LineVertexProcs {
  VertexProc stripNext;      // strip segment emitter
  VertexProc linesSecond;    // GL_LINES pair emitter
  VertexProc loopSecond;     // second vertex of a loop
  ContextProc loopEnd;       // the loop's closing step
};

struct GeometrySlotsRegion {
  // Vertex entry path.
  ClipCodeProc clipVertex2;
  ClipCodeProc clipVertex3;
  ClipCodeProc clipVertex4;
  VertexProc copyVertexAttributes;
  VertexProc primitiveVertexProc;
  VertexCompletionProc vertexCompletionProcs[4];   // by coordinate count
  VertexProc texGenProc;
  VertexProc texGenPlainProc;   // texture generation without the wrappers, for the raster position
  VertexProc texGenInnerProc;   // the generation a texel or 1/w wrapper in texGenProc runs first
  LightVertexProc lightVertexProc;
  FogVertexProc fogVertexProc;

  // Matrix procedures.
  void (*normalizeVector)(float* dst, const float* src);
  void (*copyMatrix)(TransformMatrix* dst, const TransformMatrix* src);
  void (*invertMatrix)(TransformMatrix* dst, const TransformMatrix* src);
  void (*makeIdentity)(TransformMatrix* m);
  void (*multiplyMatrix)(TransformMatrix* dst, const TransformMatrix* a, const TransformMatrix* b);
  ContextProc pushMatrixProc;
  ContextProc popMatrixProc;
  ContextProc loadIdentityProc;
  void (*updateInverseMatrix)(RenderingContext* ctx, MatrixStackEntry* entry);
  void (*chooseMatrixTransforms)(RenderingContext* ctx, TransformMatrix* m);
  void (*chooseInverseTransforms)(RenderingContext* ctx, TransformMatrix* m);
  void (*matrixChangedProc)(RenderingContext* ctx, TransformMatrix* composite);

  // Primitive assembly.
  ContextProc beginProcs[10];
  ContextProc endProc;
  TriangleVertexProcs triangleVertexProcs;
  ContextProc completePendingVertices;
  TriangleProc drawTriangleProc;
  TriangleProc savedDrawTriangleProc;   // behind __glRenderTriangleClipRects while drawing to the front
  TriangleProc firstUseTriangle;
  TriangleProc firstUseTriangleTarget;
  ClipTriangleProc clipTriangleProc;
  ClipPolygonProc clipPolygonProc;
  ClipInterpProc clipInterpProc;        // new vertices of the polygon clipper
  ClipInterpProc lineClipInterpProc;    // new line ends
  TriangleProc renderTriangleAsPoints;
  TriangleProc renderTriangleAsLines;
  uint8_t faceMap[4];      // face of negative area, face of positive area, front and back polygon modes
  uint8_t culledFace;      // 0 front, 1 back, 2 none
  uint32_t smoothTriangleNeeds[2];   // what a smooth triangle completes in its corners, by colour face

  VertexProc pointVertexProc;
  VertexProc drawPointProc;
  VertexProc savedDrawPointProc;
  VertexProc firstUsePoint;
  VertexProc firstUsePointTarget;

  LineVertexProcs lineVertexProcs;
  LineProc clipLineProc;
  LineProc drawLineProc;
  LineProc savedDrawLineProc;
  LineProc firstUseLine;
  LineProc firstUseLineTarget;

  BatchRenderProc renderPolygonBatch;
  BatchRenderProc renderFanBatch;
  ClippedPolygonProc renderClippedPolygon;
  BitmapSpanProc bitmapSpanProc;

  // Current colour.
  ContextProc colorApplyProc;

  LightVertexProc lightVertexInnerProc;
  LightVertexProc lightVertexPlainProc;

  // Raster position (2, 3 or 4 floats) and rectangles (x1, y1, x2, y2).
  void (*rasterPos2Proc)(RenderingContext* ctx, const GLfloat* v);
  void (*rasterPos3Proc)(RenderingContext* ctx, const GLfloat* v);
  void (*rasterPos4Proc)(RenderingContext* ctx, const GLfloat* v);
  void (*rectProc)(RenderingContext* ctx, GLfloat x1, GLfloat y1, GLfloat x2, GLfloat y2);
};
