#pragma once
#include "context_types.h"

// One map of each dimension per target, in target order COLOR_4 .. VERTEX_4.
constexpr int kEvalTargetCount = 9;
constexpr int kMaxEvalOrder = 30;

struct Map1Descriptor {
  GLint k;        // components of one control point
  GLint order;
  GLfloat u1, u2;
};

struct Map2Descriptor {
  GLint k;
  GLint uorder, vorder;
  GLfloat u1, u2, v1, v2;
};

using EvalCoord1Proc = void (*)(RenderingContext* ctx, GLfloat u);
using EvalCoord2Proc = void (*)(RenderingContext* ctx, GLfloat u, GLfloat v);

struct EvaluatorMapsRegion {
  Map1Descriptor map1Descriptors[kEvalTargetCount];
  Map2Descriptor map2Descriptors[kEvalTargetCount];
  // 1D: k × order floats; 2D: k × vorder × uorder, point (i, j) at k × (i × vorder + j).
  GLfloat* map1Points[kEvalTargetCount];
  GLfloat* map2Points[kEvalTargetCount];
  EvalCoord1Proc evalMesh1Proc;
  EvalCoord2Proc evalMesh2Proc;
};
