#pragma once
#include "context_types.h"

using LightVertexProc = void (*)(RenderingContext* ctx, GLuint face, VertexRecord* v);

struct GeometrySlotsRegion {
  ContextProc pushMatrixProc;
  ContextProc popMatrixProc;
  ContextProc loadIdentityProc;
  ContextProc colorApplyProc;
  LightVertexProc lightVertexProc;
  LightVertexProc lightVertexInnerProc;
  LightVertexProc lightVertexPlainProc;
};
