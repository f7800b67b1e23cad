/*
 * Keeps the evaluator grids, a range and a count per axis, beside the list base.
 */
#pragma once
#include "context_types.h"

struct MapGrid1 {
  GLfloat u1, u2;
  GLint unused;
  GLint n;
};

struct MapGrid2 {
  GLfloat u1, u2;
  GLint unusedU;
  GLint un;
  GLfloat v1, v2;
  GLint unusedV;
  GLint vn;
};

struct EvaluatorGridRegion {
  MapGrid1 mapGrid1;
  MapGrid2 mapGrid2;
  GLuint listBase;
};
