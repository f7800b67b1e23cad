// Evaluators: the Bernstein bases, map evaluation and the emission of the
// evaluated attributes and vertices as ordinary commands.
#pragma once
#include "rendering_context.h"

// Map targets in storage order.
enum EvalTarget : int {
  EvalColor4, EvalIndex, EvalNormal, EvalTexture1, EvalTexture2, EvalTexture3, EvalTexture4, EvalVertex3,
  EvalVertex4
};

// The basis of one direction, computed for the parameter and order it was
// last asked for; one cache lives for one evaluation.
struct EvalBasis {
  GLfloat t;
  GLint order;
  int kind;   // 0 nothing yet, 2 values only, 1 values and derivatives
  GLfloat values[kMaxEvalOrder];
  GLfloat derivs[kMaxEvalOrder];
};

struct EvalBasisCache {
  EvalBasis u, v;
};

// A point kept during one glEvalMesh2 call for the row after it.
enum : uint32_t {
  EvalPointColor = 0x1,
  EvalPointNormal = 0x2,
  EvalPointTexture = 0x4,
  EvalPointVertex3 = 0x8,
  EvalPointVertex4 = 0x10,
};
struct EvalMeshPoint {
  uint32_t flags;
  GLfloat color[4];   // the index in the first float in colour-index mode
  GLfloat normal[4];
  GLfloat texture[4];
  GLfloat position[4];
};
constexpr int kEvalMeshRowPoints = 1024;

void __glBernsteinBasis(GLint n, GLfloat t, GLfloat* b);
void __glBernsteinBasisDerivs(GLint n, GLfloat t, GLfloat* b, GLfloat* d);

void __glEvalMap1(EvalBasisCache* cache, const Map1Descriptor* map, GLfloat u, GLfloat* out, const GLfloat* points);
void __glEvalMap2(EvalBasisCache* cache, const Map2Descriptor* map, GLfloat u, GLfloat v, GLfloat* out,
                  const GLfloat* points);
void __glEvalMap2Derivs(EvalBasisCache* cache, const Map2Descriptor* map, GLfloat u, GLfloat v, GLfloat* out,
                        GLfloat* du, GLfloat* dv, const GLfloat* points);
void __glProjectMapDerivs(const GLfloat* position, GLfloat* d);

void __glEvalMaps1(RenderingContext* ctx, GLfloat u);
void __glEvalMaps2(RenderingContext* ctx, EvalMeshPoint* record, GLfloat u, GLfloat v);
void __glEmitEvalVertex(RenderingContext* ctx, const EvalMeshPoint* record);
void __glEvalCoord1Core(RenderingContext* ctx, GLfloat u);
void __glEvalCoord2Core(RenderingContext* ctx, GLfloat u, GLfloat v);

void __glEvalMesh1Points(RenderingContext* ctx, GLint i1, GLint i2);
void __glEvalMesh1Lines(RenderingContext* ctx, GLint i1, GLint i2);
void __glEvalMesh2Points(RenderingContext* ctx, GLint i1, GLint i2, GLint j1, GLint j2);
void __glEvalMesh2Lines(RenderingContext* ctx, GLint i1, GLint i2, GLint j1, GLint j2);
void __glEvalMesh2Fill(RenderingContext* ctx, GLint i1, GLint i2, GLint j1, GLint j2);

// The current attributes evaluation may overwrite, kept for the whole
// evaluation and put back after it.
struct EvalSavedAttributes {
  GLfloat index;
  GLfloat scaledColor[4];
  GLfloat normal[3];
  GLfloat texCoord[4];
};
void __glKeepEvalAttributes(RenderingContext* ctx, EvalSavedAttributes* saved);
void __glRestoreEvalAttributes(RenderingContext* ctx, const EvalSavedAttributes* saved);

// Grid parameter i of n steps from a to b: exactly b at i = n.
inline GLfloat __glGridParameter(GLfloat a, GLfloat b, GLint n, GLint i) {
  return i == n ? b : a + (b - a) / GLfloat(n) * GLfloat(i);
}
