// Sample coverage of antialiased points and its colour-index form.
#pragma once
#include "rendering_context.h"

// 16 samples at (dx - 0.375 + 0.25 i, dy - 0.375 + 0.25 j); those within
// r2 of the centre add 1/16 each.
GLfloat __glComputePointCoverage(GLfloat dx, GLfloat dy, GLfloat r2);
// The low four index bits carry the coverage times 15, rounded.
GLfloat __glFoldCoverageIntoIndex(GLfloat index, GLfloat coverage);
